// Start-up: from MainWindow::Instance() to the end of the browser window's Open, with 1,000 favorites,
// warm, offscreen.
#include "browser/MainWindow.h"
#include "shell/Module1.h"
#include "shell/UpdateCheck.h"
#include "support/EventLoop.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Closing alone can leave an update check running, so this runs the event loop and then waits up
// to 30 seconds for the check to end; otherwise it would take time from the next measured run.
void closeAndSettle(MainWindow& w) {
  w.Close();
  RunEventLoop();
  WaitUntil([] { return !UpdateCheck::UnderWay(); }, 30000);
}
} // namespace

int main(int argc, char** argv) {
  TestEnvironment environment(argc, argv);
  constexpr int favorites = 1000;
  constexpr double targetMs = 150;

  // A first run leaves 1,000 favorites in the favorites file for the runs measured after it.
  const QString folder = TestEnvironment::Home() + "/Movies";
  QDir().mkpath(folder);
  Module1 = ModuleState();
  MainWindow& first = MainWindow::Instance();
  const QString record = first.CreateAliasRecord(FolderItem(folder));
  // The bounds are the highest indexes: 999 and 1 give rows 0 to 999, each with a record in column
  // 0 and a name in column 1.
  Module1.aFavsAlias.Redim(favorites - 1, 1);
  for (int i = 0; i < favorites; ++i) {
    Module1.aFavsAlias(i, 0) = record;
    Module1.aFavsAlias(i, 1) = QString("Movies %1").arg(i);
  }
  Module1.numFavs = favorites;
  closeAndSettle(first);

  std::vector<double> runs;
  int cells = 0, listed = 0;
  for (int run = 0; run < 7; ++run) {
    // The state is reset before the clock starts, so no run finds favorites left in memory and the
    // reset itself is not timed.
    Module1 = ModuleState();
    QElapsedTimer clock;
    clock.start();
    MainWindow& w = MainWindow::Instance();
    runs.push_back(clock.nsecsElapsed() / 1e6);
    cells = w.ThumbMovieArray().Count();
    listed = w.ListBox1().ListCount();
    closeAndSettle(w);
  }
  runs.erase(runs.begin()); // the first is cold
  std::sort(runs.begin(), runs.end());
  // Six runs are left, so this takes index 3, the upper of the two middle values.
  const double median = runs[runs.size() / 2];
  std::printf("start-up to the end of Open: median %.1f ms, best %.1f ms, worst %.1f ms over %zu warm runs; "
              "%d cells, %d of %d favorites listed (target %.0f ms): %s\n",
              median, runs.front(), runs.back(), runs.size(), cells, listed, favorites, targetMs,
              median <= targetMs ? "met" : "NOT met");
  return 0;
}
