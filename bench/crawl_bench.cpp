// The crawl alone over a tree as a user's would be: 10,000 distinct files over ten levels of folders,
// 300 movies among them; beside `find -type f`, which only lists, and `find -type f -exec file
// --mime-type {} +`, which reads every file's content as the crawl does. Exits 0 when its targets are met.
#include "browser/MainWindow.h"
#include "shell/Module1.h"
#include "support/Fixtures.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int Files = 10000;
constexpr int Movies = 300;
constexpr int Depth = 10;

// Folders two to a parent down to the tenth level: 2 + 4 + ... + 1,024 of them.
QStringList makeFolders(const QString& root) {
  QStringList folders;
  QStringList level{root};
  for (int depth = 1; depth <= Depth; ++depth) {
    QStringList next;
    for (const QString& parent : level)
      for (int i = 0; i < 2; ++i) {
        const QString dir = QString("%1/%2%3").arg(parent, depth % 2 ? "Folder " : "sub").arg(i);
        QDir().mkpath(dir);
        next << dir;
      }
    folders << next;
    level = next;
  }
  return folders;
}

// The lines a program printed, or -1 when it failed.
int lines(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(300000) || process.exitCode() != 0) return -1;
  return int(process.readAllStandardOutput().count('\n'));
}

void write(const QString& path, const QString& text) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
}

double median(std::vector<double> v) {
  v.erase(v.begin()); // the first run warms the caches
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv) {
  TestEnvironment environment(argc, argv);
  // The crawl lists as find does and then tests each candidate's content, on every worker: at most
  // three times find's listing, and no slower than file typing every file on one thread.
  constexpr double targetToFind = 3.0;
  constexpr double targetToFile = 1.0;
  Fixtures fx;
  const QStringList movieSources = {fx.MovH264Aac("source.mov"), fx.Mp4Mpeg4("source.mp4"),
                                    fx.AnamorphicMov("source-wide.mov")};
  const QString still = fx.Jpeg("source.jpg");
  const QString root = fx.Dir() + "/tree";
  const QStringList folders = makeFolders(root);

  // Every file its own copy, spread over every folder; a movie every 33rd file, under names in mixed
  // case; among the rest pictures, texts (some without an ending) and other documents, the pictures'
  // endings excluded or not.
  int movies = 0, stills = 0;
  for (int i = 0; i < Files; ++i) {
    const QString dir = folders[(i * 7919) % folders.size()];
    if (i % 33 == 0 && movies < Movies) {
      const QString source = movieSources[movies % movieSources.size()];
      const QString ending = source.endsWith(".mp4") ? "mp4" : (movies % 2 ? "mov" : "MOV");
      QFile::copy(source, QString("%1/%2Clip %3.%4").arg(dir, movies % 2 ? "a" : "B").arg(i).arg(ending));
      ++movies;
      continue;
    }
    switch (i % 5) {
    case 0: QFile::copy(still, QString("%1/Photo %2.JPG").arg(dir).arg(i)); break;
    case 1:
      // Not among the endings left out: kept as a still.
      QFile::copy(still, QString("%1/picture %2.jpeg").arg(dir).arg(i));
      ++stills;
      break;
    case 2: write(QString("%1/notes-%2.txt").arg(dir).arg(i), QString("notes number %1\n").arg(i)); break;
    case 3: write(QString("%1/README-%2").arg(dir).arg(i), QString("read me %1\n").arg(i).repeated(20)); break;
    case 4: write(QString("%1/table-%2.csv").arg(dir).arg(i), QString("a,b,c\n%1,2,3\n").arg(i)); break;
    }
  }

  Module1 = ModuleState();
  MainWindow::SetGridConstants();
  Module1.ExtensionsString = "JPG TXT PSD PICT TIF PDF PNG RTF GIF";
  Module1.CrawlDeep = true;
  MainWindow& w = MainWindow::Instance();

  std::vector<double> crawlTimes, findTimes, fileTimes;
  int found = 0, listed = 0, typed = 0;
  for (int run = 0; run < 6; ++run) {
    Module1.MovieFolderitem.Redim(Files);
    Module1.MovieFolderItemLabel.Redim(Files);
    QElapsedTimer clock;
    clock.start();
    w.Crawl(FolderItem(root));
    crawlTimes.push_back(clock.nsecsElapsed() / 1e9);
    found = Module1.TotalMovies;
    // Without a shell: one file process for as many names as a command line takes, as with xargs.
    clock.restart();
    listed = lines("find", {root, "-type", "f"});
    findTimes.push_back(clock.nsecsElapsed() / 1e9);
    clock.restart();
    typed = lines("find", {root, "-type", "f", "-exec", "file", "--mime-type", "{}", "+"});
    fileTimes.push_back(clock.nsecsElapsed() / 1e9);
  }
  if (listed < 0 || typed < 0) {
    std::fprintf(stderr, "find or file failed\n");
    return 1;
  }
  const double crawl = median(crawlTimes), find = median(findTimes), file = median(fileTimes);
  std::printf("%d files made (%d movies) in %lld folders %d deep; find listed %d, file typed %d\n", Files, movies,
              static_cast<long long>(folders.size()), Depth, listed, typed);
  std::printf(
      "crawl (%d movies and stills kept of %d): %.4f s; find -type f: %.4f s; find + file --mime-type: %.4f s\n", found,
      movies + stills, crawl, find, file);
  const bool allFound = found == movies + stills;
  const bool met = crawl / find <= targetToFind && crawl / file <= targetToFile && allFound;
  std::printf("crawl / find: %.2f (target %.2f); crawl / (find + file): %.2f (target %.2f)%s: %s\n", crawl / find,
              targetToFind, crawl / file, targetToFile, allFound ? "" : ", files missed", met ? "met" : "NOT met");
  return met ? 0 : 1;
}
