// Rollover play: time from Play to the first new frame painted, and the memory each playing engine
// costs. Movies are made once with the ffmpeg command and kept in the temporary folder.
#include "platform/framework/Window.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/MpvEngine.h"
#include "support/EventLoop.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int Players = 8;
constexpr int Runs = 15;

class BenchWindow : public WindowOf<BenchWindow> {
public:
  static QString ClassName() { return "BenchWindow"; }
  MoviePlayer& Player(int i) const { return Arr<MoviePlayer>("Cell")(i); }

protected:
  QJsonObject Description(const QString&) const override {
    QJsonObject cell{{"name", "Cell"}, {"class", "MoviePlayer"}, {"index", 0},   {"left", 0},
                     {"top", 0},       {"width", 160},           {"height", 136}};
    return QJsonObject{{"title", "Bench"}, {"width", 720}, {"height", 320}, {"controls", QJsonArray{cell}}};
  }

private:
  friend class WindowOf<BenchWindow>;
  BenchWindow() = default;
};

QString cachedMovie(const QString& name, const QStringList& args) {
  const QString dir = QDir::tempPath() + "/kavindo-bench-cache";
  QDir().mkpath(dir);
  const QString path = dir + "/" + name;
  if (QFileInfo(path).size() > 0) return path;
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg",
               QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args + QStringList{path + ".part.mp4"});
  if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitCode() != 0) {
    std::fprintf(stderr, "ffmpeg failed for %s\n", qPrintable(name));
    return {};
  }
  QFile::rename(path + ".part.mp4", path);
  return path;
}

QStringList h264(const QString& size, int seconds) {
  return {"-f",   "lavfi",   "-i",       QString("testsrc2=size=%1:rate=30:duration=%2").arg(size).arg(seconds),
          "-f",   "lavfi",   "-i",       QString("sine=frequency=440:duration=%1").arg(seconds),
          "-c:v", "libx264", "-preset",  "veryfast",
          "-g",   "60",      "-pix_fmt", "yuv420p",
          "-c:a", "aac",     "-shortest"};
}

long rssKb() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return 0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Play on the cell, waiting for the first engine frame to be painted; milliseconds, or -1.
double rollover(MoviePlayer& player) {
  const int before = player.FramesPainted();
  QElapsedTimer clock;
  clock.start();
  player.Play();
  if (!WaitUntil([&] { return player.FramesPainted() > before; }, 5000)) return -1;
  return double(clock.nsecsElapsed()) / 1e6;
}

double rolloverMedian(const QString& path) {
  MoviePlayer& player = BenchWindow::Instance().Player(0);
  std::vector<double> times;
  for (int run = 0; run <= Runs; ++run) {
    player.SetMovie(OpenAsMovie(FolderItem(path)));
    RunEventLoop(30); // the poster arrives; the pool is as the previous rollover left it
    const double ms = rollover(player);
    if (run > 0) times.push_back(ms); // the first run builds the pool's engine
    RunEventLoop(150);
    player.Stop();
    player.SetMovie(nullptr);
  }
  return median(times);
}

void rolloverFigures(const char* label, const QString& path) {
  MpvEnginePool::SetIdleLimit(0);
  const double fresh = rolloverMedian(path);
  MpvEnginePool::SetIdleLimit(2);
  const double pooled = rolloverMedian(path);
  std::printf("rollover play, %-17s median %6.1f ms   reference (a new engine per Play): %6.1f ms   "
              "target: median < 100 ms  %s\n",
              label, pooled, fresh, pooled > 0 && pooled < 100 ? "met" : "NOT met");
}
} // namespace

int main(int argc, char** argv) {
  TestEnvironment environment(argc, argv);
  MpvEnginePool::SetAudioOutput(qEnvironmentVariable("KAVINDO_BENCH_AO", "null"));

  const QString small = cachedMovie("rollover-640x480-h264.mp4", h264("640x480", 10));
  const QString large = cachedMovie("rollover-1920x1080-h264.mp4", h264("1920x1080", 10));
  if (small.isEmpty() || large.isEmpty()) return 1;

  BenchWindow& window = BenchWindow::Instance();
  for (int i = 1; i < Players; ++i) {
    MoviePlayer& cell = window.Arr<MoviePlayer>("Cell").Add();
    cell.SetBounds(10 + (i % 4) * 175, 10 + (i / 4) * 150, 160, 136);
  }
  window.Show();
  RunEventLoop(50);

  // Memory first, before the rollover runs have grown the heap: every cell playing at once.
  MpvEnginePool::Clear();
  RunEventLoop(50);
  for (const QString& path : {small, large}) {
    for (int i = 0; i < Players; ++i)
      window.Player(i).SetMovie(OpenAsMovie(FolderItem(path)));
    RunEventLoop(200);
    const long before = rssKb();
    std::vector<int> painted;
    for (int i = 0; i < Players; ++i)
      painted.push_back(window.Player(i).FramesPainted());
    for (int i = 0; i < Players; ++i)
      window.Player(i).Play();
    WaitUntil([&] {
      for (int i = 0; i < Players; ++i)
        if (window.Player(i).FramesPainted() == painted[size_t(i)]) return false;
      return true;
    });
    RunEventLoop(1000);
    const long after = rssKb();
    const double perEngine = double(after - before) / 1024.0 / Players;
    std::printf("memory per live engine, %-18s %6.1f MB   (%d engines playing, %d live)   target: < 25 MB  %s\n",
                path == small ? "640x480 H.264:" : "1920x1080 H.264:", perEngine, Players, MpvEngine::LiveCount(),
                perEngine < 25 ? "met" : "NOT met");
    for (int i = 0; i < Players; ++i) {
      window.Player(i).Stop();
      window.Player(i).SetMovie(nullptr);
    }
    MpvEnginePool::Clear();
    RunEventLoop(200);
  }
  rolloverFigures("640x480 H.264:", small);
  rolloverFigures("1920x1080 H.264:", large);
  Window::CloseAll();
  RunEventLoop(50);
  return 0;
}
