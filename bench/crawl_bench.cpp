// The crawl alone over a nested tree, three folders deep, beside `find -type f | wc -l`.
#include "browser/MainWindow.h"
#include "shell/Module1.h"
#include "support/Fixtures.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {
// Hard links, as a user's tree of copies would be: every entry a plain file.
void hardLink(const QString& from, const QString& to) {
  ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData());
}
} // namespace

int main(int argc, char** argv) {
  TestEnvironment environment(argc, argv);
  Fixtures fx;
  const QString movie = fx.MovH264Aac("source.mov");
  const QString still = fx.Jpeg("source.jpg");
  const QString text = fx.Text("source.txt");
  const QString root = fx.Dir() + "/tree";
  // 10 x 10 x 10 folders, 3 movies and a picture or a text in each: 3,000 movies among 4,000 files;
  // names in mixed case, the pictures' endings excluded or not.
  int files = 0;
  for (int a = 0; a < 10; ++a)
    for (int b = 0; b < 10; ++b)
      for (int c = 0; c < 10; ++c) {
        const QString dir = QString("%1/A%2/b%3/C%4").arg(root).arg(a).arg(b).arg(c);
        QDir().mkpath(dir);
        for (int m = 0; m < 3; ++m)
          hardLink(movie, QString("%1/%2Clip%3.%4").arg(dir).arg(m % 2 ? "a" : "B").arg(m).arg(m ? "mov" : "MOV"));
        const int kind = (a + b + c) % 3;
        if (kind == 0) hardLink(still, dir + "/Photo.JPG");
        if (kind == 1) hardLink(text, dir + "/notes.txt");
        if (kind == 2) hardLink(text, dir + "/README");
        files += 4;
      }

  Module1 = ModuleState();
  MainWindow::SetGridConstants();
  Module1.ExtensionsString = "JPG TXT PSD PICT TIF PDF PNG RTF GIF";
  Module1.CrawlDeep = true;
  MainWindow& w = MainWindow::Instance();

  std::vector<double> crawlTimes, findTimes;
  int found = 0;
  for (int run = 0; run < 6; ++run) {
    Module1.MovieFolderitem.Redim(10000);
    Module1.MovieFolderItemLabel.Redim(10000);
    QElapsedTimer clock;
    clock.start();
    w.Crawl(FolderItem(root));
    crawlTimes.push_back(clock.nsecsElapsed() / 1e9);
    found = Module1.TotalMovies;
    // find's list is counted as `find -type f | wc -l` would, without a shell.
    QProcess find;
    clock.restart();
    find.start("find", {root, "-type", "f"});
    find.waitForFinished(60000);
    const int lines = int(find.readAllStandardOutput().count('\n'));
    findTimes.push_back(clock.nsecsElapsed() / 1e9);
    if (run == 0) std::printf("find counted %d files of %d made\n", lines, files);
  }
  // The first run warms the caches.
  const auto median = [](std::vector<double> v) {
    v.erase(v.begin());
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double crawl = median(crawlTimes), find = median(findTimes);
  std::printf("crawl of a nested tree (%d movies kept): %.4f s; find -type f | wc -l: %.4f s\n", found, crawl, find);
  std::printf("crawl / find: %.2f (target 3.00): %s\n", crawl / find, crawl / find <= 3.0 ? "met" : "NOT met");
  return 0;
}
