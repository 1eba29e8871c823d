// A small program for the quit test: it starts as Kavindo starts, leaves movie engines in every
// state (playing, showing a still, still opening, idle in the pool) and quits, as the user's quit
// does. Its exit status is the event loop's; a hang at the end is what the test looks for.
#include "platform/framework/Runtime.h"
#include "platform/framework/Window.h"
#include "platform/media/Movie.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/MpvEngine.h"
#include "playback/canvasbutton.h"
#include "shell/Startup.h"

#include <QJsonDocument>
#include <QTimer>
#include <clocale>
#include <cstdio>

namespace {
class EnginesWindow : public WindowOf<EnginesWindow> {
public:
  static QString ClassName() { return "EnginesWindow"; }
  MoviePlayer& Player(int i) const { return Ctl<MoviePlayer>(QString("Player%1").arg(i)); }

protected:
  QJsonObject Description(const QString&) const override {
    return QJsonDocument::fromJson(R"({
      "title": "Engines", "width": 400, "height": 300,
      "controls": [
        {"name": "Player0", "class": "MoviePlayer", "left": 0, "top": 0, "width": 160, "height": 136},
        {"name": "Player1", "class": "MoviePlayer", "left": 200, "top": 0, "width": 160, "height": 136},
        {"name": "Player2", "class": "MoviePlayer", "left": 0, "top": 150, "width": 160, "height": 136},
        {"name": "Player3", "class": "MoviePlayer", "left": 200, "top": 150, "width": 160, "height": 136}
      ]})")
        .object();
  }

private:
  friend class WindowOf<EnginesWindow>;
  EnginesWindow() = default;
};
} // namespace

int main(int argc, char** argv) {
  Runtime runtime(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s MOVIE\n", argv[0]);
    return 2;
  }
  Startup::RegisterClasses();
  RegisterPlaybackControls();
  MpvEnginePool::SetAudioOutput("null");
  MpvEnginePool::SetIdleLimit(2);
  const FolderItem file(QString::fromLocal8Bit(argv[1]));

  EnginesWindow& window = EnginesWindow::Instance();
  for (int i = 0; i < 4; ++i)
    window.Player(i).SetMovie(OpenAsMovie(file));
  // One plays, one shows a still at a new position, one plays and stops (its engine waits idle).
  window.Player(0).Play();
  window.Player(1).SetPosition(1.0);
  window.Player(2).Play();
  auto* poll = new QTimer(&runtime);
  QObject::connect(poll, &QTimer::timeout, [&window, poll] {
    if (window.Player(0).FramesPainted() == 0) return;
    poll->stop();
    window.Player(2).Stop();
    MpvEnginePool::Prewarm(2);
    // The last one is still opening its file when the quit comes.
    window.Player(3).Play();
    Runtime::Quit(0);
  });
  poll->start(10);
  const int status = Startup::Run([] {}, [] { return true; });
  // Every engine is gone by the time the event loop has returned.
  const int left = MpvEngine::LiveCount();
  Startup::Release();
  if (left != 0) {
    std::fprintf(stderr, "%d engines outlived the event loop\n", left);
    return 3;
  }
  return status;
}
