// The full-screen player on a 1920 x 1080 screen: painted frames per second and processor use of a
// 1080p30 H.264 movie with the controller hidden and shown, beside a plain movie player of the same
// size in the same process; the cost of one firing of each timer and of a picture button's Initialize.
#include "platform/framework/Basics.h"
#include "platform/media/MpvEngine.h"
#include "playback/FullControlWindow.h"
#include "playback/FullWindow.h"
#include "shell/Module1.h"
#include "shell/Resources.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {
constexpr int MeasureMs = 6000;

// User and system time of the whole process, all threads included, so decoding threads count and
// the result can grow faster than the wall clock.
double processorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Rate {
  double fps = 0;
  double cores = 0;
};

// Both figures are differences over the measured time rather than the nominal 6 s, since the event
// loop may run a little over. For example, 180 new frames and 3 s of processor time in 6 s give 30
// frames/s and 0.5 cores.
Rate measure(MoviePlayer& player) {
  RunEventLoop(1000); // settled
  const int frames = player.FramesPainted();
  const double cpu = processorSeconds();
  QElapsedTimer clock;
  clock.start();
  RunEventLoop(MeasureMs);
  const double seconds = clock.nsecsElapsed() / 1e9;
  return {(player.FramesPainted() - frames) / seconds, (processorSeconds() - cpu) / seconds};
}

class PlainWindow : public WindowOf<PlainWindow> {
public:
  static QString ClassName() { return "PlainWindow"; }
  // The name has to match the control's "name" in the description below, which is where the player
  // comes from.
  MoviePlayer& Player() const { return Ctl<MoviePlayer>("Player"); }

protected:
  QJsonObject Description(const QString&) const override {
    // The player fills the window with no border or controller, so its picture area matches the
    // screen that main sets up.
    return QJsonDocument::fromJson(R"({"title": "Plain", "width": 1920, "height": 1080, "controls": [
        {"name": "Player", "class": "MoviePlayer", "left": 0, "top": 0, "width": 1920, "height": 1080,
         "controller": false, "border": false, "looping": true}]})")
        .object();
  }

private:
  friend class WindowOf<PlainWindow>;
  PlainWindow() = default;
};

// Needs at least one run, as an empty list has no last or middle element. With 200 runs the result
// is the sorted value at index 100; with one run it is that run.
template <class F> double medianMs(int runs, F&& body, double* worst = nullptr) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer clock;
    clock.start();
    body();
    times.push_back(clock.nsecsElapsed() / 1e6);
  }
  std::sort(times.begin(), times.end());
  if (worst) *worst = times.back();
  return times[times.size() / 2];
}

const char* verdict(bool met) { return met ? "met" : "NOT met"; }
} // namespace

int main(int argc, char** argv) {
  // A 1920 x 1080 primary screen on the offscreen platform.
  const QString config = QDir::tempPath() + "/kavindo-fullscreen-bench-screen.json";
  QFile file(config);
  if (file.open(QIODevice::WriteOnly))
    file.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  file.close();
  // Qt reads this variable when the application object is constructed, so both it and the closed
  // configuration file must be in place before the environment is set up.
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
  TestEnvironment environment(argc, argv);
  MpvEnginePool::SetAudioOutput("null");

  Fixtures fixtures;
  const QString movie =
      fixtures.Make("bench-1080p30.mp4", {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=20", "-c:v",
                                          "libx264", "-preset", "veryfast", "-g", "60", "-pix_fmt", "yuv420p"});

  // Reference: a plain player of the screen's size.
  PlainWindow& plain = PlainWindow::Instance();
  plain.Show();
  plain.Player().SetMovie(OpenAsMovie(FolderItem(movie)));
  plain.Player().Play();
  const Rate reference = measure(plain.Player());
  // Processor time is taken for the whole process, so a reference player still running would be
  // charged to the full-screen figures.
  Window::CloseAll();
  RunEventLoop(100);

  Module1.SlideShowIsAuto = false; // loops, so the movie runs for the whole measure
  Module1.MovieFolderitem.Redim(0);
  Module1.MovieFolderitem(0) = FolderItem(movie);
  Module1.TotalMovies = 1;
  Module1.CurrentMovie = 0;
  FullWindow& player = FullWindow::Instance();
  player.Show();
  const Rate hidden = measure(player.MoviePlayer1());
  // The same player keeps running while the controller is added, so the difference between the two
  // rates is the controller's cost.
  FullControlWindow::Instance().Show();
  const Rate shown = measure(player.MoviePlayer1());
  player.MouseHasMoved = Ticks(); // keeps it shown

  std::printf("screen %dx%d, movie 1920x1080 H.264 30 frames/s\n", player.Width(), player.Height() - 20);
  std::printf("reference, plain player 1920x1080: %5.1f frames/s  %4.2f cores\n", reference.fps, reference.cores);
  std::printf("full screen, controller hidden:    %5.1f frames/s  %4.2f cores\n", hidden.fps, hidden.cores);
  // Only the rate with the controller shown is held to the target; the hidden one is printed for
  // comparison. The test on the reference avoids a division by zero.
  std::printf("full screen, controller shown:     %5.1f frames/s  %4.2f cores   (%.2f of the reference's rate)   "
              "target: >= 29 frames/s and <= 1 core  %s\n",
              shown.fps, shown.cores, reference.fps > 0 ? shown.fps / reference.fps : 0,
              verdict(shown.fps >= 29 && shown.cores <= 1));

  FullControlWindow& controller = FullControlWindow::Instance();
  // With both timers off, the actions run only through the direct calls below, and the figures
  // hold the work of a firing without the wait for it.
  player.DoneTimer().SetMode(Timer::ModeOff);
  controller.Timer1().SetMode(Timer::ModeOff);
  double worstDone = 0, worstControl = 0, worstInit = 0;
  const double done = medianMs(
      200, [&] { player.DoneTimer_Action(); }, &worstDone);
  const double control = medianMs(
      200, [&] { controller.Timer1_Action(); }, &worstControl);
  std::printf("one firing, DoneTimer: median %.3f ms, worst %.3f ms   Timer1: median %.3f ms, worst %.3f ms   "
              "target: <= 1 ms  %s\n",
              done, worstDone, control, worstControl, verdict(done <= 1 && control <= 1));
  // The images are the same in every run, so this is the cost of repeating the whole Initialize
  // call.
  const double init = medianMs(
      200, [&] { controller.PlayPauseButton().Initialize(pause_32(), pause_32_mask(), false); }, &worstInit);
  std::printf("canvasbutton.Initialize 32x32: median %.3f ms, worst %.3f ms   target: <= 2 ms  %s\n", init, worstInit,
              verdict(init <= 2));
  // Rebuilt only on a change of the play state: a tick without one costs no Initialize.
  const double steady = medianMs(200, [&] { controller.Timer1_Action(); });
  player.PlayPauseMovie();
  // Measured once only: the first tick after the switch takes up the new play state, and further
  // ticks would be steady ones and hide its cost in the median.
  const double change = medianMs(1, [&] { controller.Timer1_Action(); });
  std::printf("Timer1 tick without a play-state change %.3f ms, with one %.3f ms\n", steady, change);

  // The windows are closed and the event loop given time to handle it before the engine pool is
  // cleared.
  Window::CloseAll();
  RunEventLoop(100);
  MpvEnginePool::Clear();
  return 0;
}
