// Loading a nested tree of 3,000 movies (hard links of the benchmark's 1080p and 720p sets) with
// pictures and texts, names in mixed case, through the program's own LoadNewMovies to the first page
// of 100 with posters; and the crawl alone through MainWindow::Crawl; each beside find.
#include "browser/MainWindow.h"
#include "platform/media/Movie.h"
#include "shell/Module1.h"
#include "support/BenchMovies.h"
#include "support/EventLoop.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {
using namespace BenchFigures;

constexpr int Movies = 3000;

bool linkOrCopy(const QString& from, const QString& to) {
  if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
  return QFile::copy(from, to);
}

QString mixedCase(const QString& text, int seed) {
  switch (seed % 3) {
  case 0: return text.toUpper();
  case 1: return text.toLower();
  default: return text.left(1).toUpper() + text.mid(1).toLower();
  }
}

// 5 x 6 x 10 folders three deep, 10 movies in each of the deepest, and in every one of those
// pictures and texts, some with endings the default exclusions skip and some without.
QString makeTree(const QStringList& sources) {
  const QString dir = BenchMovies::Folder("tree3000");
  const QString done = dir + "/.complete";
  if (QFile::exists(done)) return dir;
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  const QString seeds = BenchMovies::Folder("tree-seeds");
  QDir().mkpath(seeds);
  const QStringList pictures = {"still.jpg", "frame.png", "photo.jpeg", "scan.webp"};
  for (const QString& p : pictures) {
    const QString out = seeds + "/" + p;
    if (QFile::exists(out)) continue;
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                            "testsrc2=size=1280x720", "-frames:v", "1", out});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) return {};
  }
  int movie = 0;
  for (int a = 0; a < 5; ++a) {
    for (int b = 0; b < 6; ++b) {
      for (int c = 0; c < 10; ++c) {
        const QString leaf = QString("%1/%2 %3/%4 %5/%6 %7")
                                 .arg(dir, mixedCase("Shoot", a), QString::number(2019 + a), mixedCase("day", b))
                                 .arg(b + 1, 2, 10, QChar('0'))
                                 .arg(mixedCase("take", c), QString(QChar('A' + c)));
        QDir().mkpath(leaf);
        for (int m = 0; m < 10; ++m, ++movie) {
          // Mixed through both sets, so every page holds both kinds.
          const QString& source = sources[(movie * 7) % sources.size()];
          const QString extension = source.mid(source.lastIndexOf('.') + 1);
          const QString name = QString("%1 %2.%3")
                                   .arg(mixedCase("clip", movie))
                                   .arg(movie, 4, 10, QChar('0'))
                                   .arg(mixedCase(extension, movie / 3));
          if (!linkOrCopy(source, leaf + "/" + name)) return {};
        }
        // Excluded by name: JPG, PNG, TXT, RTF; tested by content: jpeg, webp, md, nfo.
        const int s = a + b + c;
        linkOrCopy(seeds + "/still.jpg", leaf + "/" + mixedCase("still", s) + "." + mixedCase("jpg", s));
        linkOrCopy(seeds + "/frame.png", leaf + "/" + mixedCase("frame", s + 1) + ".PNG");
        linkOrCopy(seeds + "/photo.jpeg", leaf + "/" + mixedCase("photo", s + 2) + ".jpeg");
        linkOrCopy(seeds + "/scan.webp", leaf + "/Scan." + mixedCase("webp", s));
        const std::pair<const char*, const char*> texts[] = {{"Notes.TXT", "Notes for the shoot\n"},
                                                             {"log.rtf", "{\\rtf1 take log}\n"},
                                                             {"README.md", "# Day\nwhat was shot\n"},
                                                             {"release.NFO", "Release notes\n"}};
        for (const auto& [name, content] : texts) {
          QFile text(leaf + "/" + name);
          if (text.open(QIODevice::WriteOnly)) text.write(QByteArray(content) + QByteArray(400 + 17 * s, 'x'));
        }
      }
    }
  }
  QFile marker(done);
  if (!marker.open(QIODevice::WriteOnly)) return {};
  return dir;
}

// find -type f | wc -l, in seconds.
double findCount(const QString& dir, int* count = nullptr) {
  QElapsedTimer clock;
  clock.start();
  QProcess find, wc;
  find.setStandardOutputProcess(&wc);
  find.start("find", {dir, "-type", "f"});
  wc.start("wc", {"-l"});
  find.waitForFinished(60000);
  wc.waitForFinished(60000);
  const double seconds = clock.nsecsElapsed() / 1e9;
  if (count) *count = wc.readAllStandardOutput().trimmed().toInt();
  return seconds;
}
} // namespace

int main(int argc, char** argv) {
  BenchMovies::Folder("tree3000"); // fixes the cache folder before the test environment moves HOME
  TestEnvironment environment(argc, argv);
  std::printf("Kavindo folder load benchmark: %d cores, load average %s\n", QThread::idealThreadCount(),
              qPrintable(LoadAverage()));
  const QStringList hd = BenchMovies::Make("hd1080", BenchMovies::Hd1080());
  const QStringList small = BenchMovies::Make("hd720", BenchMovies::Hd720());
  if (hd.isEmpty() || small.isEmpty()) {
    std::printf("the test movies could not be made\n");
    return 1;
  }
  const QString tree = makeTree(hd + small);
  if (tree.isEmpty()) {
    std::printf("the tree could not be made\n");
    return 1;
  }
  int files = 0;
  findCount(tree, &files);
  std::printf("tree: %s, %d files three folders deep: %d movies, 1200 pictures and 1200 texts (half of each with an "
              "ending the default exclusions name)\n",
              qPrintable(tree), files, Movies);

  // The grid's start values; the window's own setter can take their place once it has one.
  Module1 = ModuleState();
  MainWindow::SetGridConstants();
  Module1.ExtensionsString = "JPG TXT PSD PICT TIF PDF PNG RTF GIF";
  Module1.CrawlDeep = true;
  MainWindow& w = MainWindow::Instance();
  w.CreateThumbnailCells();
  w.AutoNumMovies().SetValue(true);
  w.Show();

  // The load to the first page with its posters: the first in the process, then again with the
  // poster cache emptied.
  std::vector<double> loads, finds;
  for (int run = 0; run < 3; ++run) {
    PosterService::ClearCache();
    QElapsedTimer clock;
    clock.start();
    w.LoadNewMovies(FolderItem(tree));
    const int shown = Module1.numActualDisplayedMovies;
    WaitUntil([&] { return PosterService::CachedCount() >= shown; }, 60000);
    loads.push_back(clock.nsecsElapsed() / 1e9);
    finds.push_back(findCount(tree));
    std::printf("  load %d: %.3f s, %d movie files found (pictures the exclusions do not name are movie files too), "
                "first page of %d with %d posters\n",
                run + 1, loads.back(), Module1.TotalMovies, shown, PosterService::CachedCount());
  }
  const double load = Median(loads), loadFind = Median(finds);
  std::printf("LoadNewMovies to the first page with posters: first %.3f s, median %.3f s; find -type f | wc -l "
              "%.3f s (%.1fx); peak memory %.0f MB\n",
              loads.front(), load, loadFind, load / loadFind, PeakRssKb() / 1024.0);

  // The crawl alone, with the default exclusions, against find.
  std::vector<double> crawls;
  finds.clear();
  for (int run = 0; run < 6; ++run) {
    Module1.MovieFolderitem.Redim(-1);
    Module1.MovieFolderItemLabel.Redim(-1);
    Module1.MovieFolderitem.Redim(10000);
    Module1.MovieFolderItemLabel.Redim(10000);
    QElapsedTimer clock;
    clock.start();
    w.Crawl(FolderItem(tree));
    const double crawl = clock.nsecsElapsed() / 1e9;
    const double find = findCount(tree);
    if (run == 0) continue; // warms the caches
    crawls.push_back(crawl);
    finds.push_back(find);
  }
  const double crawl = Median(crawls), find = Median(finds);
  std::printf("MainWindow::Crawl: %.3f s median of %zu (%d movies); find -type f | wc -l: %.3f s\n", crawl,
              crawls.size(), Module1.TotalMovies, find);
  std::printf("load average now %s\n\n", qPrintable(LoadAverage()));
  Target("crawl against find -type f | wc -l", QString::asprintf("%.2fx", crawl / find), "<= 3.00x", crawl <= 3 * find);
  Target("first page of 100 with posters", QString::asprintf("%.2f s", load), "<= 2.50 s", load <= 2.5);
  Target("peak memory of the load", QString::asprintf("%.0f MB", PeakRssKb() / 1024.0), "<= 400 MB",
         PeakRssKb() / 1024.0 <= 400);
  Window::CloseAll();
  RunEventLoop(50);
  return 0;
}
