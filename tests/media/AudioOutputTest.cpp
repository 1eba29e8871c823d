#include "platform/media/MpvEngine.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// Sets an environment variable for the scope of the test.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const QByteArray& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    qputenv(name, value);
  }
  ~ScopedEnv() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

// Players left to the desktop's own output never open SDL's audio: it is one process-wide subsystem
// without a lock, and players opening and closing it at once on a desktop without sound crash. Here
// no sound server is reachable (a private runtime directory), so mpv's own list would go on to SDL.
TEST(AudioOutput, PlayersOnTheDesktopsOutputNeverOpenSdlAudio) {
  Fixtures fx;
  const QString movie = fx.MovH264Aac();
  const QString savedOutput = MpvEnginePool::AudioOutput();
  MpvEnginePool::SetAudioOutput("");
  // SDL's disk driver writes what it plays to this file, so the file shows SDL's audio was opened.
  const QString sdlFile = fx.Dir() + "/sdl-audio.raw";
  bool played = false;
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", QFile::encodeName(sdlFile));
    std::unique_ptr<MpvEngine> engine = MpvEngine::Create();
    if (engine) {
      engine->Load(movie, 0);
      if (WaitUntil([&] { return engine->Loaded() || engine->Failed(); }, 30000) && engine->Loaded()) {
        engine->SetPaused(false);
        // Past the first half second the audio output has opened: a real one, or silence.
        played = WaitUntil(
            [&] {
              engine->RenderIfNew(QSize(32, 24));
              return engine->TimePos() > 0.5 || engine->EofReached();
            },
            30000);
      }
    }
  }
  MpvEnginePool::SetAudioOutput(savedOutput);
  EXPECT_TRUE(played);
  EXPECT_FALSE(QFile::exists(sdlFile));
}
} // namespace
