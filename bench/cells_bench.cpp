// Rollover play in the browser: from a synthesised enter on a cell's surface to the first new frame
// painted in its player, beside Play called directly on the same files, on the desktop's sound output as
// the program uses it (on a machine without sound it falls back to silence) and on the null output alone;
// the information tag's build time; and a sweep over 30 cells. Movies are made once with the ffmpeg
// command and kept. Exits 0 when every target is met.
#include "browser/MainWindow.h"
#include "platform/media/MpvEngine.h"
#include "playback/MovieInfoText.h"
#include "shell/Module1.h"
#include "support/EventLoop.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {
// figures enters cells 0 to 29 and calls Play directly on cells 30 to 59, so twice this number
// must stay within the 100 cells that showPage fills.
constexpr int Cells = 30;

// Gives the path of the movie, or an empty string when ffmpeg does not start, fails or needs more
// than five minutes; main then ends with 1.
QString cachedMovie(const QString& size) {
  const QString dir = QDir::tempPath() + "/kavindo-bench-cache";
  QDir().mkpath(dir);
  const QString path = dir + "/cells-" + size + "-h264.mp4";
  // A file with any content is reused without a look at how it was made, so new ffmpeg arguments
  // below take effect only under a new file name or after the old file is deleted.
  if (QFileInfo(path).size() > 0) return path;
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", {"-y",
                          "-loglevel",
                          "error",
                          "-f",
                          "lavfi",
                          "-i",
                          QString("testsrc=size=%1:rate=30:duration=10").arg(size),
                          "-f",
                          "lavfi",
                          "-i",
                          "sine=frequency=440:duration=10",
                          "-c:v",
                          "libx264",
                          "-preset",
                          "veryfast",
                          "-g",
                          "60",
                          "-pix_fmt",
                          "yuv420p",
                          "-c:a",
                          "aac",
                          "-shortest",
                          path});
  if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitCode() != 0) return {};
  return path;
}

long rssKb() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  // The line has the form "VmRSS:    51234 kB": dropping the six characters of the label, trimming
  // and taking the part before the first space leaves 51234.
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return 0;
}

// Takes a copy, so sorting leaves the caller's order alone. The index is p times the count, cut to
// a whole number and held below the size: of 30 values, 0.5 picks index 15 and 0.9 picks index 27.
// An empty list gives -1.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// sendEvent delivers before it returns, so the surface's handler runs inside the time that toFrame
// measures, and the event can live on the stack.
void enter(Canvas& c) {
  QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(c.Widget(), &e);
}
void leave(Canvas& c) {
  QEvent e(QEvent::Leave);
  QApplication::sendEvent(c.Widget(), &e);
}

// A page of 100 copies of the movie.
void showPage(MainWindow& w, const QString& movie) {
  // The folder carries the movie's base name, so the links for one size are never taken for those
  // of the other.
  const QString dir = QDir::tempPath() + "/kavindo-bench-cells-" + QFileInfo(movie).baseName();
  QDir().mkpath(dir);
  // Redim takes the highest index, not the count: 99 makes room for entries 0 to 99.
  Module1.MovieFolderitem.Redim(99);
  Module1.MovieFolderItemLabel.Redim(10000);
  for (int i = 0; i < 100; ++i) {
    const QString path = QString("%1/%2.mp4").arg(dir).arg(i);
    if (!QFile::exists(path)) QFile::link(movie, path);
    Module1.MovieFolderitem(i) = FolderItem(path);
  }
  Module1.TotalMovies = 100;
  Module1.FirstMovie = 0;
  Module1.lastFolder = FolderItem(dir);
  w.AutoNumMovies().SetValue(true);
  w.DisplayMovies();
  RunEventLoop(300);
}

// Milliseconds from start() to the first new frame of cell i, or -1.
template <class Start> double toFrame(MainWindow& w, int i, Start start) {
  MoviePlayer& player = w.ThumbMovie(i);
  // The count is read and the clock started before start() runs, so a frame painted during the
  // call still counts as new and the call's own time is included.
  const int before = player.FramesPainted();
  QElapsedTimer clock;
  clock.start();
  start();
  if (!WaitUntil([&] { return player.FramesPainted() > before; }, 5000)) return -1;
  return double(clock.nsecsElapsed()) / 1e6;
}

bool figures(MainWindow& w, const char* label, const QString& movie, double medianTarget, double p90Target) {
  showPage(w, movie);
  std::vector<double> viaEnter, direct;
  for (int i = 0; i < Cells; ++i) {
    Canvas& surface = w.ThumbCanvas(i);
    viaEnter.push_back(toFrame(w, i, [&] { enter(surface); }));
    RunEventLoop(60);
    leave(surface);
    direct.push_back(toFrame(w, Cells + i, [&] { w.ThumbMovie(Cells + i).Play(); }));
    RunEventLoop(60);
    w.ThumbMovie(Cells + i).Stop();
  }
  const double med = percentile(viaEnter, 0.5), p90 = percentile(viaEnter, 0.9);
  const bool met = med > 0 && med <= medianTarget && p90 > 0 && p90 <= p90Target &&
                   *std::min_element(viaEnter.begin(), viaEnter.end()) > 0;
  std::printf("enter to frame, %-8s median %6.1f ms, 90th %6.1f ms   Play directly: median %6.1f ms, 90th %6.1f ms   "
              "target: median <= %.0f, 90th <= %.0f  %s\n",
              label, med, p90, percentile(direct, 0.5), percentile(direct, 0.9), medianTarget, p90Target,
              met ? "met" : "NOT met");
  return met;
}
} // namespace

int main(int argc, char** argv) {
  TestEnvironment environment(argc, argv);
  const QString small = cachedMovie("640x480");
  const QString large = cachedMovie("1920x1080");
  if (small.isEmpty() || large.isEmpty()) return 1;

  Module1 = ModuleState();
  MainWindow::SetGridConstants();
  Module1.CR = QString(QChar(13));
  MainWindow& w = MainWindow::Instance();
  if (w.ThumbMovieArray().Count() < 100) w.CreateThumbnailCells();
  w.PopulateCodecs();
  w.Show();
  Module1.PlayOnRollover = true;
  Module1.ShowMovieInfo = false;

  bool met = true;
  // The engines are made again for each output: mpv takes it when an engine is made.
  const std::pair<const char*, QString> outputs[] = {{"the desktop's sound output", ""},
                                                     {"the null output alone", "null"}};
  for (const auto& [name, ao] : outputs) {
    MpvEnginePool::SetAudioOutput(ao);
    MpvEnginePool::Clear();
    std::printf("on %s:\n", name);
    met = figures(w, "640x480", small, 25, 40) && met;
    met = figures(w, "1080p", large, 50, 80) && met;
  }

  // The text alone, on every FFmpeg decoder in the tables, after Play.
  w.ThumbMovie(0).Play();
  std::vector<double> builds;
  for (int run = 0; run < 50; ++run) {
    QElapsedTimer clock;
    clock.start();
    (void)MovieInfoText::Build(Module1.MovieFolderitem(0), *w.ThumbMovie(0).Movie());
    builds.push_back(double(clock.nsecsElapsed()) / 1e6);
  }
  w.ThumbMovie(0).Stop();
  const double build = percentile(builds, 0.5);
  std::printf("information text, %d video and %d sound decoders: median %.2f ms   target: <= 2 ms  %s\n",
              Module1.CodecsVideo.Ubound(1) + 1, Module1.CodecsAudio.Ubound(1) + 1, build,
              build <= 2 ? "met" : "NOT met");
  met = build <= 2 && met;

  // A sweep over 30 cells, 60 ms on each, the tag on.
  Module1.ShowMovieInfo = true;
  const long rssBefore = rssKb();
  int most = 0;
  for (int i = 0; i < Cells; ++i) {
    enter(w.ThumbCanvas(i));
    RunEventLoop(60);
    most = std::max(most, MpvEngine::LiveCount());
    leave(w.ThumbCanvas(i));
  }
  RunEventLoop(200);
  const double growth = double(rssKb() - rssBefore) / 1024;
  std::printf("sweep over %d cells at 60 ms: at most %d live engines, RSS growth %.1f MB   target: <= 3 engines, "
              "< 60 MB  %s\n",
              Cells, most, growth, most <= 3 && growth < 60 ? "met" : "NOT met");
  return met && most <= 3 && growth < 60 ? 0 : 1;
}
