// Posters for a page of 1080p movies and the movie-file test over a large tree, each beside a
// reference tool run on the same files. Test movies are made with the ffmpeg command once and kept
// under the user's cache folder.
#include "platform/media/MediaFile.h"
#include "platform/media/Movie.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QString cacheRoot() {
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  if (base.isEmpty()) base = QDir::homePath() + "/.cache";
  return base + "/kavindo-bench";
}

bool moviesMade = false; // ffmpeg ran in this process tree, so children's peak memory says nothing

bool runFfmpeg(const QStringList& args, const QString& out) {
  if (QFile::exists(out)) return true;
  moviesMade = true;
  const QString partial = out + ".part.mov";
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg",
               QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args + QStringList{"-f", "mov", partial});
  if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitCode() != 0) {
    std::fprintf(stderr, "ffmpeg failed for %s: %s\n", qPrintable(out), ffmpeg.readAllStandardError().constData());
    QFile::remove(partial);
    return false;
  }
  return QFile::rename(partial, out);
}

// Another name for the same bytes: a hard link where the folder allows, else a copy.
bool linkOrCopy(const QString& from, const QString& to) {
  if (QFile::exists(to)) return true;
  if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
  return QFile::copy(from, to);
}

long peakRssKb() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
  }
  return -1;
}

void resetPeakRss() {
  QFile refs("/proc/self/clear_refs");
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

void readAll(const QStringList& files) {
  for (const QString& f : files) {
    QFile file(f);
    if (file.open(QIODevice::ReadOnly))
      while (!file.read(1 << 20).isEmpty()) {
      }
  }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

bool hasCommand(const QString& name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

// --- Posters -------------------------------------------------------------------------------------

QStringList makePage(const QString& root) {
  const QString dir = root + "/page1080";
  QDir().mkpath(dir);
  const QStringList sources = {"testsrc2=size=1920x1080:rate=25", "smptehdbars=size=1920x1080:rate=25",
                               "testsrc=size=1920x1080:rate=25", "rgbtestsrc=size=1920x1080:rate=25"};
  QStringList distinct;
  for (int i = 0; i < sources.size(); ++i) {
    const QString out = QString("%1/source%2.mov").arg(dir).arg(i);
    if (!QFile::exists(out)) {
      std::printf("  making %s ...\n", qPrintable(out));
      std::fflush(stdout);
    }
    if (!runFfmpeg({"-f",
                    "lavfi",
                    "-i",
                    sources[i] + ":duration=10",
                    "-f",
                    "lavfi",
                    "-i",
                    "sine=frequency=440:duration=10",
                    "-c:v",
                    "libx264",
                    "-preset",
                    "veryfast",
                    "-pix_fmt",
                    "yuv420p",
                    "-g",
                    "50",
                    "-keyint_min",
                    "50",
                    "-sc_threshold",
                    "0",
                    "-c:a",
                    "aac",
                    "-shortest"},
                   out))
      return {};
    distinct << out;
  }
  QStringList page;
  for (int i = 0; i < 100; ++i) {
    const QString name = QString("%1/movie%2.mov").arg(dir).arg(i, 3, 10, QChar('0'));
    if (!linkOrCopy(distinct[i % distinct.size()], name)) return {};
    page << name;
  }
  return page;
}

struct PosterRun {
  double seconds = 0;
  long peakKb = 0;
  int posters = 0;
};

PosterRun ourPosters(const QStringList& page) {
  PosterService::ClearCache();
  resetPeakRss();
  PosterRun run;
  QElapsedTimer clock;
  clock.start();
  std::vector<FolderItem> files;
  for (const QString& p : page)
    files.emplace_back(p);
  const std::vector<MovieRef> movies = OpenAsMovies(files);
  int waiting = 0;
  QObject receiver;
  for (const MovieRef& movie : movies) {
    if (!movie || !movie->HasVideo()) continue;
    ++waiting;
    PosterService::Request(movie->File(), &receiver, [&](PictureRef picture) {
      --waiting;
      if (picture) ++run.posters;
    });
  }
  while (waiting > 0)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  run.seconds = clock.nsecsElapsed() / 1e9;
  run.peakKb = peakRssKb();
  return run;
}

PosterRun referencePosters(const QStringList& page, const QString& outDir, int jobs) {
  PosterRun run;
  QDir().mkpath(outDir);
  QElapsedTimer clock;
  clock.start();
  std::vector<std::unique_ptr<QProcess>> running;
  int next = 0;
  while (next < page.size() || !running.empty()) {
    while (int(running.size()) < jobs && next < page.size()) {
      auto p = std::make_unique<QProcess>();
      p->start("ffmpegthumbnailer", {"-i", page[next], "-o", QString("%1/%2.png").arg(outDir).arg(next), "-s",
                                     QString::number(PosterService::MaxWidth)});
      ++next;
      running.push_back(std::move(p));
    }
    running.front()->waitForFinished(60000);
    for (auto it = running.begin(); it != running.end();) {
      if ((*it)->state() == QProcess::NotRunning) {
        if ((*it)->exitCode() == 0) ++run.posters;
        it = running.erase(it);
      } else {
        ++it;
      }
    }
  }
  run.seconds = clock.nsecsElapsed() / 1e9;
  struct rusage usage;
  getrusage(RUSAGE_CHILDREN, &usage);
  run.peakKb = usage.ru_maxrss;
  return run;
}

// --- Crawl ---------------------------------------------------------------------------------------

QString makeTree(const QString& root) {
  const QString dir = root + "/tree10k";
  const QString done = dir + "/.complete";
  if (QFile::exists(done)) return dir;
  QDir(dir).removeRecursively();
  const QString seeds = root + "/seeds";
  QDir().mkpath(seeds);
  struct Seed {
    QString name;
    QStringList args;
  };
  const std::vector<Seed> media = {
      {"a.mov",
       {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2", "-c:v", "libx264", "-pix_fmt", "yuv420p",
        "-preset", "ultrafast"}},
      {"b.mp4", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2", "-c:v", "mpeg4"}},
      {"c.m4a", {"-f", "lavfi", "-i", "sine=duration=2", "-c:a", "aac"}},
      {"d.mkv",
       {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2", "-c:v", "libx264", "-preset", "ultrafast"}},
      {"e.jpg", {"-f", "lavfi", "-i", "testsrc=size=640x480", "-frames:v", "1"}},
      {"f.png", {"-f", "lavfi", "-i", "testsrc=size=640x480", "-frames:v", "1"}},
  };
  QStringList seedFiles;
  for (const Seed& s : media) {
    const QString out = seeds + "/" + s.name;
    if (!QFile::exists(out)) {
      moviesMade = true;
      QProcess ffmpeg;
      ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + s.args + QStringList{out});
      ffmpeg.waitForFinished(120000);
    }
    if (!QFile::exists(out)) return {};
    seedFiles << out;
  }
  // 100 folders of 100 files: 40 movies or sounds, 20 pictures, 40 texts.
  for (int d = 0; d < 100; ++d) {
    const QString sub = QString("%1/folder%2").arg(dir).arg(d, 3, 10, QChar('0'));
    QDir().mkpath(sub);
    for (int f = 0; f < 100; ++f) {
      const QString base = QString("%1/file%2").arg(sub).arg(f, 3, 10, QChar('0'));
      if (f < 40) {
        const QString& seed = seedFiles[f % 4];
        linkOrCopy(seed, base + seed.mid(seed.lastIndexOf('.')));
      } else if (f < 60) {
        const QString& seed = seedFiles[4 + f % 2];
        linkOrCopy(seed, base + seed.mid(seed.lastIndexOf('.')));
      } else {
        QFile text(base + ".txt");
        if (text.open(QIODevice::WriteOnly))
          text.write(QByteArray("Notes for the shoot, take ") + QByteArray::number(f) + "\n" +
                     QByteArray(200 + 37 * f, 'x') + "\n");
      }
    }
  }
  QFile marker(done);
  marker.open(QIODevice::WriteOnly);
  return dir;
}

struct CrawlRun {
  double seconds = 0;
  int files = 0;
  int movies = 0;
};

CrawlRun ourCrawl(const QString& dir) {
  CrawlRun run;
  QElapsedTimer clock;
  clock.start();
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(dir.toStdString(), error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    if (it->is_directory(error)) continue;
    ++run.files;
    if (IsMovieFileMBS(FolderItem(QString::fromStdString(it->path().string())))) ++run.movies;
  }
  run.seconds = clock.nsecsElapsed() / 1e9;
  return run;
}

// The same walk, testing each folder's files together on the worker threads.
CrawlRun ourBatchCrawl(const QString& dir, bool test = true, bool wholeTree = false) {
  CrawlRun run;
  std::vector<FolderItem> all;
  QElapsedTimer clock;
  clock.start();
  std::vector<QString> folders{dir};
  while (!folders.empty()) {
    const QString folder = folders.back();
    folders.pop_back();
    std::vector<FolderItem> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder.toStdString(), error)) {
      const QString path = QString::fromStdString(entry.path().string());
      if (entry.is_directory(error))
        folders.push_back(path);
      else
        files.emplace_back(path);
    }
    run.files += int(files.size());
    if (wholeTree)
      all.insert(all.end(), files.begin(), files.end());
    else if (test)
      for (bool movie : AreMovieFilesMBS(files))
        run.movies += movie ? 1 : 0;
  }
  if (test && wholeTree)
    for (bool movie : AreMovieFilesMBS(all))
      run.movies += movie ? 1 : 0;
  run.seconds = clock.nsecsElapsed() / 1e9;
  return run;
}

double findCrawl(const QString& dir) {
  QElapsedTimer clock;
  clock.start();
  QProcess find;
  find.setStandardOutputFile(QProcess::nullDevice());
  find.start("find", {dir, "-type", "f"});
  find.waitForFinished(60000);
  return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString root = cacheRoot();
  QDir().mkpath(root);
  std::printf("Kavindo media benchmark (%d cores; test files in %s)\n\n", QThread::idealThreadCount(),
              qPrintable(root));

  // Posters for a page of 100.
  std::printf("Posters: a page of 100 1080p H.264 movies (10 s, keyframe every 2 s)\n");
  const QStringList page = makePage(root);
  if (page.isEmpty()) {
    std::printf("  could not make the test movies\n");
    return 1;
  }
  readAll(page); // both sides start from a warm page cache
  // The target is set for 8 cores: use 8 workers whatever this machine has.
  MediaFile::Workers().setMaxThreadCount(8);
  // The reference runs first, so that its processes are not forked from a process already holding
  // a page of posters (a fork's memory counts towards the child's peak).
  PosterRun ref;
  const bool haveReference = hasCommand("ffmpegthumbnailer");
  if (haveReference) ref = referencePosters(page, root + "/thumbnailer-out", 8);
  ourPosters(page);
  PosterService::ClearCache();
  resetPeakRss();
  const long baseline = peakRssKb();
  std::vector<double> times;
  long peak = 0;
  int posters = 0;
  for (int i = 0; i < 3; ++i) {
    const PosterRun run = ourPosters(page);
    times.push_back(run.seconds);
    peak = std::max(peak, run.peakKb);
    posters = run.posters;
  }
  const double ours = median(times);
  std::printf("  Kavindo OpenAsMovie + poster, 8 worker threads: %.3f s median of 3 (%d posters), peak memory %.0f MB"
              " (%.0f MB before)\n",
              ours, posters, peak / 1024.0, baseline / 1024.0);
  std::printf("    target: at most 0.600 s -> %s; under 300 MB -> %s\n", ours <= 0.6 ? "met" : "NOT met",
              peak / 1024.0 < 300 ? "met" : "NOT met");
  if (haveReference) {
    std::printf("  ffmpegthumbnailer, 8 jobs: %.3f s (%d thumbnails)", ref.seconds, ref.posters);
    if (moviesMade)
      std::printf("\n");
    else
      std::printf(", largest process %.0f MB\n", ref.peakKb / 1024.0);
    std::printf("    ratio: %.1f times faster (target at least 7) -> %s\n", ref.seconds / ours,
                ref.seconds / ours >= 7 ? "met" : "NOT met");
  } else {
    std::printf("  reference unavailable: the ffmpegthumbnailer command is not installed\n");
  }

  // The movie-file test over a tree.
  std::printf("\nMovie-file test over a tree of 10,000 files (movies, sounds, pictures, texts)\n");
  const QString tree = makeTree(root);
  if (tree.isEmpty()) {
    std::printf("  could not make the tree\n");
    return 1;
  }
  MediaFile::Workers().setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
  ourCrawl(tree); // warm
  findCrawl(tree);
  std::vector<double> crawlTimes, batchTimes, treeTimes, findTimes;
  CrawlRun crawl, batch, whole;
  for (int i = 0; i < 3; ++i) {
    crawl = ourCrawl(tree);
    crawlTimes.push_back(crawl.seconds);
    batch = ourBatchCrawl(tree);
    batchTimes.push_back(batch.seconds);
    whole = ourBatchCrawl(tree, true, true);
    treeTimes.push_back(whole.seconds);
    findTimes.push_back(findCrawl(tree));
  }
  const double find = median(findTimes);
  std::printf("  find -type f: %.3f s median of 3\n", find);
  std::printf("  Kavindo's walk alone, no test: %.3f s\n", ourBatchCrawl(tree, false).seconds);
  const std::pair<const char*, std::pair<double, CrawlRun>> rows[] = {
      {"walk + IsMovieFileMBS, one file at a time", {median(crawlTimes), crawl}},
      {"walk + AreMovieFilesMBS per folder (worker threads)", {median(batchTimes), batch}},
      {"walk, then AreMovieFilesMBS over the whole list", {median(treeTimes), whole}}};
  for (const auto& [label, figures] : rows) {
    const double walk = figures.first;
    std::printf("  Kavindo %s: %.3f s median of 3 (%d files, %d movie files)\n", label, walk, figures.second.files,
                figures.second.movies);
    std::printf("    target: at most 1.500 s warm -> %s; at most 4 times find (%.2f) -> %s\n",
                walk <= 1.5 ? "met" : "NOT met", walk / find, walk / find <= 4 ? "met" : "NOT met");
  }

  std::printf("\nRollover play (Play to first new frame, memory per engine) is measured with the player.\n");
  return 0;
}
