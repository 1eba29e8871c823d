#include "playback/canvasbutton.h"
#include "support/TestEnvironment.h"

namespace {
// The shell lies below playback, so playback's controls are registered here, as the executable does.
const bool registered = AddTestLayer([] {
  TestLayer layer;
  layer.height = 4;
  layer.start = [] { RegisterPlaybackControls(); };
  return layer;
}());
} // namespace
