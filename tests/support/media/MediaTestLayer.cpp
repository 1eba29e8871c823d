#include "platform/media/MoviePlayer.h"
#include "platform/media/MpvEngine.h"
#include "platform/media/PosterService.h"
#include "platform/media/Transcoder.h"
#include "support/TestEnvironment.h"

namespace {
const bool registered = AddTestLayer([] {
  TestLayer layer;
  layer.height = 1;
  layer.start = [] {
    RegisterMediaControls();
    // Players play in silence unless a test asks for the desktop's output.
    MpvEnginePool::SetAudioOutput("null");
  };
  layer.release = [] {
    MpvEnginePool::Clear();
    PosterService::ClearCache();
  };
  layer.resetSeams = [] {
    Transcoder::ShowHiddenEncodersForTesting();
    // No test hears a movie: the desktop's audio outputs probe sound devices there are none of here,
    // and one of them can hang an engine's release.
    MpvEnginePool::SetAudioOutput("null");
  };
  layer.finish = [] { MoviePlayer::ReleaseAllEngines(); };
  return layer;
}());
} // namespace
