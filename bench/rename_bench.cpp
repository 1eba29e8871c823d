// The rename window on a page of 100 movies with cached posters: from the toolbar's Rename to every row
// built and the visible posters painted, then the scroll bar's thumb dragged from top to bottom.
#include "browser/GridHelpers.h"
#include "export/BatchRenameWindow.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/TestEnvironment.h"

#include "platform/media/Movie.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
// Time the event thread itself spent, which the machine's load does not stretch.
double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Delivers the pending paints, as the event loop does between two moves of the pointer.
void PaintPending() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}
} // namespace

int main(int argc, char** argv) {
  TestEnvironment environment(argc, argv);
  Fixtures fx;
  const QString movie = fx.MovH264Aac("source.mov");
  const QString dir = fx.Dir() + "/folder";
  QDir().mkpath(dir);
  for (int i = 0; i < 100; ++i)
    QFile::copy(movie, QString("%1/m%2.mov").arg(dir).arg(i, 3, 10, QChar('0')));

  MainWindow& browser = OpenBrowserWithCells();
  browser.AutoNumMovies().SetValue(true);
  browser.LoadNewMovies(FolderItem(dir));
  for (int i = 0; i <= Module1.MovieFolderitem.Ubound(); ++i)
    PosterService::Get(Module1.MovieFolderitem(i));
  WaitUntil([] { return PosterService::CachedCount() >= 100; }, 30000);
  RunEventLoop(200);

  std::vector<double> opens;
  std::vector<double> steps;
  std::vector<double> stepsCpu;
  int stepCount = 0;
  for (int run = 0; run < 5; ++run) {
    QElapsedTimer clock;
    clock.start();
    browser.RenameButton_Action();
    BatchRenameWindow& w = *BatchRenameWindow::Existing();
    w.Content()->repaint();
    opens.push_back(clock.nsecsElapsed() / 1e9);

    auto* bar = static_cast<QScrollBar*>(w.ScrollBar1().Widget());
    PaintPending();
    bar->setSliderDown(true);
    // Small steps, as a thumb dragged over the bar's 559 pixels moves the rows by about 12 each.
    for (int position = 0; position <= bar->maximum(); position += 12) {
      clock.restart();
      const double cpu = ThreadMs();
      bar->setSliderPosition(position);
      PaintPending();
      steps.push_back(clock.nsecsElapsed() / 1e6);
      stepsCpu.push_back(ThreadMs() - cpu);
    }
    bar->setSliderDown(false);
    stepCount = int(steps.size()) / (run + 1);
    w.Close();
    RunEventLoop(50);
  }
  const double openWorst = *std::max_element(opens.begin(), opens.end());
  const double stepWorst = *std::max_element(steps.begin(), steps.end());
  std::printf("open with 100 rows and posters painted: median %.3f s, worst %.3f s (target 0.5 s): %s\n", Median(opens),
              openWorst, openWorst <= 0.5 ? "met" : "NOT met");
  const double cpuWorst = *std::max_element(stepsCpu.begin(), stepsCpu.end());
  std::vector<double> sorted = steps;
  std::sort(sorted.begin(), sorted.end());
  std::printf("thumb dragged top to bottom, %d repaints a run: median %.2f ms, 99th percentile %.2f ms, worst %.2f ms "
              "of wall time on this machine\n",
              stepCount, Median(steps), sorted[sorted.size() * 99 / 100], stepWorst);
  std::printf("the same repaints in the event thread's own time: median %.2f ms, worst %.2f ms (target 16 ms): %s\n",
              Median(stepsCpu), cpuWorst, cpuWorst <= 16 ? "met" : "NOT met");
  return 0;
}
