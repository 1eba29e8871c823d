// Rollover play and the memory of playing engines. Play to the first painted frame over 20 distinct
// 1080p movies and six 4K ones, each set in a fresh process so that its first Play is counted; memory
// per live engine with 8 playing, from a fresh process; both beside libmpv alone with the same options.
// Beside the rollover, FFmpeg alone opening each file and decoding to the frame the play starts at:
// what the keyframes of these files cost before any player's own work.
#include "platform/framework/Window.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/MpvEngine.h"
#include "support/BenchMovies.h"
#include "support/EventLoop.h"
#include "support/TestEnvironment.h"
#include "support/VideoDecoder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <mpv/client.h>
#include <mpv/render.h>
#include <vector>

namespace {
using namespace BenchFigures;

constexpr int Rounds = 2;
constexpr int MemoryPlayers = 8;
// Memory is read once the players have played on this long: past Kavindo's rest, when the allocator
// gives back what the starts left free.
constexpr int SteadyMs = MpvEnginePool::RestMs + 1500;
constexpr int CellWidth = 160, CellHeight = 136;

QStringList moviesOf(const QString& set) {
  if (set == "hd1080") {
    std::vector<BenchMovies::Spec> specs = BenchMovies::Hd1080();
    // Keeps the first 20 movies of the set. The list must hold at least that many, as resize would
    // otherwise fill it up with default specs.
    specs.resize(20);
    return BenchMovies::Make(set, specs);
  }
  // Any other set name ends up here, with the 4K specs made under that name.
  return BenchMovies::Make(set, BenchMovies::Uhd2160());
}

// A window described in code, with one movie cell at index 0; page() adds the others to the same
// control array.
class BenchWindow : public WindowOf<BenchWindow> {
public:
  static QString ClassName() { return "BenchWindow"; }
  MoviePlayer& Cell(int i) const { return Arr<MoviePlayer>("Cell")(i); }

protected:
  QJsonObject Description(const QString&) const override {
    const QJsonObject cell{{"name", "Cell"}, {"class", "MoviePlayer"}, {"index", 0},          {"left", 0},
                           {"top", 0},       {"width", CellWidth},     {"height", CellHeight}};
    return QJsonObject{{"title", "Bench"}, {"width", 1100}, {"height", 900}, {"controls", QJsonArray{cell}}};
  }

private:
  // The constructor is private, so the base needs this friendship to create the instance.
  friend class WindowOf<BenchWindow>;
  BenchWindow() = default;
};

// A page of cells, one per movie, posters shown.
BenchWindow& page(const QStringList& files) {
  // Meant to run once in a process: the window is a single instance, and a second call would add
  // further cells behind the first ones.
  BenchWindow& w = BenchWindow::Instance();
  for (int i = 0; i < files.size(); ++i) {
    MoviePlayer& cell = i == 0 ? w.Cell(0) : w.Arr<MoviePlayer>("Cell").Add();
    // Six cells to a row. Index 7 is column 1 of row 1, at left 185 and top 160, and 20 cells fill
    // four rows within the window's 900 by 1100.
    cell.SetBounds(10 + (i % 6) * 175, 10 + (i / 6) * 150, CellWidth, CellHeight);
    cell.SetMovie(OpenAsMovie(FolderItem(files[i])));
  }
  w.Show();
  // Poster work should be over before anything is timed. After 20 seconds the run goes on with
  // what there is.
  WaitUntil([&] { return PosterService::CachedCount() >= files.size(); }, 20000);
  RunEventLoop(100);
  return w;
}

// --- in a fresh process: Kavindo's rollover ------------------------------------------------------

int oursRollover(const QStringList& files) {
  BenchWindow& w = page(files);
  // What the page display does once a page is shown.
  QElapsedTimer warm;
  warm.start();
  MpvEnginePool::Prewarm(1);
  const double prewarmMs = warm.nsecsElapsed() / 1e6;
  QByteArray times, starts;
  for (int round = 0; round < Rounds; ++round) {
    for (int i = 0; i < files.size(); ++i) {
      MoviePlayer& cell = w.Cell(i);
      starts += " " + QByteArray::number(cell.Position(), 'f', 6);
      const int before = cell.FramesPainted();
      QElapsedTimer clock;
      clock.start();
      cell.Play();
      const bool painted = WaitUntil([&] { return cell.FramesPainted() > before; }, 5000);
      times += " " + QByteArray::number(painted ? clock.nsecsElapsed() / 1e6 : 5000.0, 'f', 2);
      RunEventLoop(300); // the pointer rests on the cell a moment
      cell.Stop();
      RunEventLoop(100);
    }
  }
  std::printf("PREWARM %.2f\nTIMES%s\nSTARTS%s\n", prewarmMs, times.constData(), starts.constData());
  Window::CloseAll();
  RunEventLoop(50);
  return 0;
}

// --- libmpv alone with the same options ------------------------------------------------------------

struct Bare {
  // One libmpv core with a software renderer, both owned here. The update callback keeps a pointer
  // to this object, so it must stay at one address; the callers hold it through unique_ptr.
  mpv_handle* mpv = nullptr;
  mpv_render_context* render = nullptr;
  // Atomic because libmpv may call the update callback from a thread of its own.
  std::atomic<bool> update{false};
  std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(CellWidth) * CellHeight * 4);

  explicit Bare(int threads) {
    mpv = mpv_create();
    for (const auto& [name, value] : MpvEngine::StartOptions())
      mpv_set_option_string(mpv, name, value);
    mpv_set_option_string(mpv, "ao", "null");
    mpv_set_option_string(mpv, "vd-lavc-threads", QByteArray::number(threads).constData());
    mpv_initialize(mpv);
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context_create(&render, mpv, params);
    mpv_render_context_set_update_callback(
        render, [](void* self) { static_cast<Bare*>(self)->update = true; }, this);
  }
  ~Bare() {
    mpv_render_context_free(render);
    mpv_terminate_destroy(mpv);
  }
  void Play(const QString& file, double start = 0) {
    const QByteArray path = QFile::encodeName(file);
    // What a cell's engine gets: its picture is a twelfth of the movie's width.
    const QByteArray options = "pause=no," + MpvEngine::FileOptions(start, true);
    const char* cmd[] = {"loadfile", path.constData(), "replace", options.constData(), nullptr};
    mpv_command(mpv, cmd);
  }
  // Where the movie stands, so that the next Play goes on from there as a cell does.
  double Position() {
    double at = 0;
    mpv_get_property(mpv, "time-pos", MPV_FORMAT_DOUBLE, &at);
    return at;
  }
  void Stop() {
    const char* cmd[] = {"stop", nullptr};
    mpv_command_async(mpv, 0, cmd);
  }
  // Renders a waiting frame; true when there was one.
  bool Render() {
    while (mpv_wait_event(mpv, 0)->event_id != MPV_EVENT_NONE) {
    }
    if (!update.exchange(false)) return false;
    if (!(mpv_render_context_update(render) & MPV_RENDER_UPDATE_FRAME)) return false;
    int size[2] = {CellWidth, CellHeight - MoviePlayer::ControllerHeight};
    size_t stride = size_t(CellWidth) * 4;
    int noWait = 0;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &noWait},
                                 {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("bgr0")},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, pixels.data()},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    return mpv_render_context_render(render, params) >= 0;
  }
};

// Stands in for the event loop of the cells: frames are taken as they come while time passes, with
// a 1 ms sleep so that the loop doesn't use up a core.
void renderFor(std::vector<std::unique_ptr<Bare>>& players, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    for (auto& p : players)
      p->Render();
    QThread::msleep(1);
  }
}

int bareRollover(const QStringList& files) {
  std::setlocale(LC_NUMERIC, "C");
  std::vector<std::unique_ptr<Bare>> one;
  one.push_back(std::make_unique<Bare>(MpvEnginePool::PlayingDecodeThreads()));
  Bare& player = *one.front();
  QByteArray times;
  std::vector<double> positions(size_t(files.size()), 0.0);
  for (int round = 0; round < Rounds; ++round) {
    for (int i = 0; i < files.size(); ++i) {
      const QString& file = files[i];
      QElapsedTimer clock;
      clock.start();
      player.Play(file, positions[size_t(i)]);
      bool painted = false;
      while (!(painted = player.Render()) && clock.elapsed() < 5000)
        QThread::msleep(1);
      times += " " + QByteArray::number(painted ? clock.nsecsElapsed() / 1e6 : 5000.0, 'f', 2);
      renderFor(one, 300);
      positions[size_t(i)] = player.Position();
      player.Stop();
      renderFor(one, 100);
    }
  }
  std::printf("PREWARM 0\nTIMES%s\n", times.constData());
  return 0;
}

// --- in a fresh process: FFmpeg alone -------------------------------------------------------------

// Open, the decoder on the threads the playing engine gets and without deblocking as in a cell, a
// seek to the keyframe before the start, decoding to the frame at the start (skipping the frames before
// it that nothing refers to). The headers alone are read (no stream probing), no sound is opened and
// the frame is not scaled.
double ffmpegPlay(const QString& path, double start) {
  QElapsedTimer clock;
  clock.start();
  VideoDecoder v;
  if (!v.Open(path, MpvEnginePool::PlayingDecodeThreads(), AVDISCARD_ALL)) return 5000;
  const int64_t target = av_rescale_q(int64_t(start * AV_TIME_BASE), AV_TIME_BASE_Q, v.stream->time_base) +
                         (v.stream->start_time == AV_NOPTS_VALUE ? 0 : v.stream->start_time);
  if (start > 0) av_seek_frame(v.format, v.index, target, AVSEEK_FLAG_BACKWARD);
  for (bool drained = false; !drained;) {
    if (av_read_frame(v.format, v.packet) >= 0) {
      if (v.packet->stream_index == v.index) {
        // As mpv does on an exact seek: frames before the start that nothing refers to are skipped.
        v.decoder->skip_frame =
            v.packet->pts != AV_NOPTS_VALUE && v.packet->pts < target - 1 ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
        avcodec_send_packet(v.decoder, v.packet);
      }
      av_packet_unref(v.packet);
    } else {
      avcodec_send_packet(v.decoder, nullptr);
      drained = true;
    }
    while (avcodec_receive_frame(v.decoder, v.frame) == 0)
      if (v.frame->best_effort_timestamp == AV_NOPTS_VALUE || v.frame->best_effort_timestamp >= target - 1)
        return clock.nsecsElapsed() / 1e6; // the decoder's close is not part of the time
  }
  return 5000;
}

// The plays in the order the cells made them, each from where that cell's play started.
int ffmpegRollover(const QStringList& files, const QStringList& starts) {
  av_log_set_level(AV_LOG_FATAL);
  QByteArray times;
  for (int play = 0; play < Rounds * files.size(); ++play) {
    const double start = play < starts.size() ? starts[play].toDouble() : 0;
    times += " " + QByteArray::number(ffmpegPlay(files[play % files.size()], start), 'f', 2);
  }
  std::printf("PREWARM 0\nTIMES%s\n", times.constData());
  return 0;
}

// --- memory with 8 playing, each in a fresh process ----------------------------------------------

int oursMemory(const QStringList& files) {
  QStringList eight;
  for (int i = 0; i < MemoryPlayers; ++i)
    eight << files[i % files.size()];
  BenchWindow& w = page(eight);
  const long before = RssKb();
  for (int i = 0; i < MemoryPlayers; ++i)
    w.Cell(i).Play();
  WaitUntil([&] {
    for (int i = 0; i < MemoryPlayers; ++i)
      if (w.Cell(i).FramesPainted() == 0) return false;
    return true;
  });
  RunEventLoop(SteadyMs);
  std::printf("MEMORY %ld %ld %d\n", RssKb() - before, PeakRssKb(), MpvEngine::LiveCount());
  for (int i = 0; i < MemoryPlayers; ++i)
    w.Cell(i).Stop();
  Window::CloseAll();
  RunEventLoop(50);
  return 0;
}

int bareMemory(const QStringList& files) {
  std::setlocale(LC_NUMERIC, "C");
  const long before = RssKb();
  std::vector<std::unique_ptr<Bare>> players;
  for (int i = 0; i < MemoryPlayers; ++i) {
    // The same threads as the cells get: the first to play is alone.
    players.push_back(std::make_unique<Bare>(i == 0 ? MpvEnginePool::PlayingDecodeThreads() : 1));
    players.back()->Play(files[i % files.size()]);
  }
  // As with the cells: every player shows a frame, then all play on for a while.
  std::vector<bool> shown(players.size(), false);
  QElapsedTimer clock;
  clock.start();
  while (std::find(shown.begin(), shown.end(), false) != shown.end() && clock.elapsed() < 5000) {
    for (size_t i = 0; i < players.size(); ++i)
      if (players[i]->Render()) shown[i] = true;
    QThread::msleep(1);
  }
  renderFor(players, SteadyMs);
  std::printf("MEMORY %ld %ld %d\n", RssKb() - before, PeakRssKb(), MemoryPlayers);
  return 0;
}

// --- the parent -------------------------------------------------------------------------------------

QList<QByteArray> child(const QString& mode, const QString& set, const QStringList& more = {}) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(QCoreApplication::applicationFilePath(), QStringList{mode, set} + more);
  p.waitForFinished(600000);
  return p.readAllStandardOutput().split('\n');
}

struct Rollover {
  std::vector<double> times;
  QStringList starts;
  double prewarmMs = 0;
};

Rollover rollover(const QString& mode, const QString& set, const QStringList& more = {}) {
  Rollover r;
  for (const QByteArray& line : child(mode, set, more)) {
    if (line.startsWith("PREWARM ")) r.prewarmMs = line.mid(8).toDouble();
    if (line.startsWith("STARTS")) r.starts = QString::fromLatin1(line.mid(6)).split(' ', Qt::SkipEmptyParts);
    if (line.startsWith("TIMES"))
      for (const QByteArray& t : line.mid(5).split(' '))
        if (!t.isEmpty()) r.times.push_back(t.toDouble());
  }
  return r;
}

struct Memory {
  double perEngineMb = 0, peakMb = 0;
  int live = 0;
};

Memory memory(const QString& mode, const QString& set) {
  Memory m;
  for (const QByteArray& line : child(mode, set)) {
    // Sizes arrive in kB: a growth of 819200 is 800 MB, or 100 MB for each of the 8 players.
    const QList<QByteArray> f = line.split(' ');
    if (f.size() == 4 && f[0] == "MEMORY")
      m = {f[1].toDouble() / 1024.0 / MemoryPlayers, f[2].toDouble() / 1024.0, f[3].toInt()};
  }
  return m;
}

} // namespace

int main(int argc, char** argv) {
  // Before the test environment moves HOME and the cache folder.
  const QString cache = BenchMovies::Folder("hd1080");
  (void)cache;
  const QString mode = argc >= 3 ? QString(argv[1]) : QString();
  const QString set = argc >= 3 ? QString(argv[2]) : QString();
  if (mode == "--bare-rollover" || mode == "--bare-memory" || mode == "--ffmpeg") {
    QCoreApplication app(argc, argv);
    const QStringList files = moviesOf(set);
    if (mode == "--ffmpeg") return ffmpegRollover(files, app.arguments().mid(3));
    return mode == "--bare-rollover" ? bareRollover(files) : bareMemory(files);
  }
  TestEnvironment environment(argc, argv);
  MpvEnginePool::SetAudioOutput(qEnvironmentVariable("KAVINDO_BENCH_AO", "null"));
  if (mode == "--rollover") return oursRollover(moviesOf(set));
  if (mode == "--memory") return oursMemory(moviesOf(set));

  std::printf("Kavindo player benchmark: %d cores, load average %s; %d decode threads for an engine playing alone\n",
              QThread::idealThreadCount(), qPrintable(LoadAverage()), MpvEnginePool::PlayingDecodeThreads());
  if (moviesOf("hd1080").isEmpty() || moviesOf("uhd2160").isEmpty()) {
    std::printf("the test movies could not be made\n");
    return 1;
  }
  struct Set {
    const char* set;
    const char* label;
  };
  const Set sets[] = {{"hd1080", "1080p H.264"}, {"uhd2160", "4K H.264"}};
  for (const Set& s : sets) {
    const Rollover ours = rollover("--rollover", s.set), bare = rollover("--bare-rollover", s.set);
    const Rollover ffmpeg = rollover("--ffmpeg", s.set, ours.starts);
    const double median = Median(ours.times), p90 = Percentile(ours.times, 0.9);
    const double first = ours.times.empty() ? 0 : ours.times.front();
    std::printf("\n%s rollover, Play to the first painted frame, %zu plays over %d files (first Play of the process "
                "included):\n",
                s.label, ours.times.size(), int(ours.times.size()) / Rounds);
    std::printf("  Kavindo:      median %6.1f ms, 90th percentile %6.1f ms, first %6.1f ms (engine warmed when the "
                "page was shown, %.1f ms)\n",
                median, p90, first, ours.prewarmMs);
    std::printf("  libmpv alone: median %6.1f ms, 90th percentile %6.1f ms (loadfile to first frame, same options)\n",
                Median(bare.times), Percentile(bare.times, 0.9));
    std::printf("  FFmpeg alone: median %6.1f ms, 90th percentile %6.1f ms (open, decode to the frame at the start; "
                "same threads, no deblocking, no sound, no scaling)\n",
                Median(ffmpeg.times), Percentile(ffmpeg.times, 0.9));
    std::printf("  ratio Kavindo / libmpv: median %.2fx, 90th percentile %.2fx; Kavindo / FFmpeg alone: median %.2fx, "
                "90th percentile %.2fx\n",
                median / std::max(0.01, Median(bare.times)), p90 / std::max(0.01, Percentile(bare.times, 0.9)),
                median / std::max(0.01, Median(ffmpeg.times)), p90 / std::max(0.01, Percentile(ffmpeg.times, 0.9)));
    // Both references run in the same invocation, so the machine's load weighs on all three alike.
    const double ffmpegP90 = Percentile(ffmpeg.times, 0.9), bareMedian = Median(bare.times);
    Target(QString("rollover %1: 90th percentile against FFmpeg alone").arg(s.label),
           QString::asprintf("%.2fx", p90 / std::max(0.01, ffmpegP90)), "<= 1.10x",
           !ours.times.empty() && !ffmpeg.times.empty() && p90 <= 1.1 * ffmpegP90);
    Target(QString("rollover %1: median against libmpv alone").arg(s.label),
           QString::asprintf("%.2fx", median / std::max(0.01, bareMedian)), "<= 1.00x",
           !ours.times.empty() && !bare.times.empty() && median <= bareMedian);
  }
  for (const Set& s : sets) {
    const Memory ours = memory("--memory", s.set), bare = memory("--bare-memory", s.set);
    std::printf("\n%s, %d playing at once, fresh processes:\n", s.label, MemoryPlayers);
    std::printf("  Kavindo:      %6.1f MB per live engine (%d live), process peak %.0f MB\n", ours.perEngineMb,
                ours.live, ours.peakMb);
    std::printf("  libmpv alone: %6.1f MB per player, process peak %.0f MB\n", bare.perEngineMb, bare.peakMb);
    const double ratio = ours.perEngineMb / std::max(0.01, bare.perEngineMb);
    Target(QString("memory per live engine %1 against libmpv").arg(s.label), QString::asprintf("%.2fx", ratio),
           "<= 1.00x", ours.perEngineMb > 0 && bare.perEngineMb > 0 && ratio <= 1.0);
  }
  std::printf("\nload average now %s\n", qPrintable(LoadAverage()));
  return 0;
}
