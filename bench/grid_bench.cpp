// Loading a folder of 10,000 files (movies, pictures, text) to its first page of 100 shown with posters.
#include "browser/MainWindow.h"
#include "shell/Module1.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/TestEnvironment.h"

#include "platform/media/Movie.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

int main(int argc, char** argv) {
  TestEnvironment environment(argc, argv);
  Fixtures fx;
  const QString movie = fx.MovH264Aac("source.mov");
  const QString still = fx.Jpeg("source.jpg");
  const QString text = fx.Text("source.txt");
  const QString dir = fx.Dir() + "/folder";
  QDir().mkpath(dir);
  for (int i = 0; i < 10000; ++i) {
    const QString name = QString("%1/f%2").arg(dir).arg(i, 5, 10, QChar('0'));
    switch (i % 3) {
    case 0: QFile::copy(movie, name + ".mov"); break;
    case 1: QFile::copy(still, name + ".jpg"); break;
    default: QFile::copy(text, name + ".txt"); break;
    }
  }

  Module1 = ModuleState();
  MainWindow::SetGridConstants();
  Module1.ExtensionsString = "JPG TXT PSD PICT TIF PDF PNG RTF GIF";
  Module1.CrawlDeep = true;
  MainWindow& w = MainWindow::Instance();
  w.CreateThumbnailCells();
  w.AutoNumMovies().SetValue(true);

  for (int run = 0; run < 2; ++run) { // the second run is warm
    PosterService::ClearCache();
    QElapsedTimer clock;
    clock.start();
    w.LoadNewMovies(FolderItem(dir));
    WaitUntil([] { return PosterService::CachedCount() >= std::min(100, Module1.TotalMovies); }, 30000);
    const double seconds = clock.elapsed() / 1000.0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s: %d movies, first page of %d with %d posters: %.2f s, peak %.0f MB (target 2.5 s, 400 MB)\n",
                run == 0 ? "cold" : "warm", Module1.TotalMovies, Module1.numActualDisplayedMovies,
                PosterService::CachedCount(), seconds, usage.ru_maxrss / 1024.0);
  }

  // The crawl's own movie-file test over the whole tree, nothing excluded by name, against find.
  Module1.ExtensionsString = "";
  std::vector<double> crawlTimes, findTimes;
  for (int run = 0; run < 4; ++run) {
    Module1.MovieFolderitem.Redim(10000);
    Module1.MovieFolderItemLabel.Redim(10000);
    QElapsedTimer clock;
    clock.start();
    w.Crawl(FolderItem(dir));
    crawlTimes.push_back(clock.nsecsElapsed() / 1e9);
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    clock.restart();
    find.start("find", {dir, "-type", "f"});
    find.waitForFinished(60000);
    findTimes.push_back(clock.nsecsElapsed() / 1e9);
  }
  // The first run warms the caches.
  const auto median = [](std::vector<double> v) {
    v.erase(v.begin());
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double crawl = median(crawlTimes), find = median(findTimes);
  std::printf("crawl with the movie-file test over 10,000 files: %.3f s, find -type f: %.3f s, %.2f times find "
              "(target 1.5 s, 4 times find)\n",
              crawl, find, crawl / find);
  return 0;
}
