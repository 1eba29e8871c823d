// Posters for a page of 100 distinct, grainy 1080p movies, made the way the page makes them
// (OpenAsMovies, then PosterService) in a fresh process, beside the tools a user would pick instead
// and beside the bound: one keyframe per file decoded and scaled with FFmpeg alone. Everything runs
// 8 at a time. Run with --cold to drop the files from the page cache before every contender.
#include "platform/media/MediaFile.h"
#include "platform/media/Movie.h"
#include "support/BenchMovies.h"
#include "support/VideoDecoder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {
// As many at a time as the program's own media workers run on this machine.
const int Jobs = std::max(2, QThread::idealThreadCount());

using namespace BenchFigures;

// An unreadable file gives an empty list, the same as an empty one. Names are split at line ends,
// as main joins them.
QStringList readList(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// --- in a fresh process: the page's own path ------------------------------------------------------

int pagePosters(const QStringList& page) {
  // Set before any file is opened, so the page's work starts with the same number of workers as
  // the other contenders.
  MediaFile::Workers().setMaxThreadCount(Jobs);
  QElapsedTimer clock;
  clock.start();
  std::vector<FolderItem> files;
  for (const QString& p : page)
    files.emplace_back(p);
  const std::vector<MovieRef> movies = OpenAsMovies(files);
  int waiting = 0, posters = 0;
  // The context object for the requests. The callbacks also write to this function's locals by
  // reference, so it must not return before the last one has come; the loop below sees to that.
  QObject receiver;
  for (const MovieRef& movie : movies) {
    // A file that did not open or has no video is not waited for. It still shows up in the result,
    // since the parent compares the poster count with the page's size.
    if (!movie || !movie->HasVideo()) continue;
    // Raised before the request, so the count can't drop below zero even if the callback were to
    // come at once.
    ++waiting;
    PosterService::Request(movie->File(), &receiver, [&](PictureRef picture) {
      --waiting;
      if (picture) ++posters;
    });
  }
  // Runs this thread's events until each request has been answered, with or without a picture.
  // There is no time limit here; the parent waits ten minutes at most.
  while (waiting > 0)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  // child() looks for exactly this shape: the word RESULT, seconds, posters and peak kilobytes,
  // parted by single spaces. boundPosters prints the same line, so all three must change together.
  std::printf("RESULT %.6f %d %ld\n", clock.nsecsElapsed() / 1e9, posters, PeakRssKb());
  return 0;
}

// --- in a fresh process: the bound ----------------------------------------------------------------

// The least a poster takes: open, the first video keyframe, one decode, one scale to the poster's box.
bool boundPoster(const QString& path) {
  // Returns false when the file does not open, has no decodable keyframe or can't be scaled. The
  // pixels are thrown away, as only the time matters.
  VideoDecoder v;
  if (!v.Open(path, 1)) return false;
  while (av_read_frame(v.format, v.packet) >= 0) {
    // Worked out before the packet is released, because av_packet_unref resets the stream index
    // and the flags. Each packet read is released, used or not, since av_read_frame hands over a
    // reference every time.
    const bool key = v.packet->stream_index == v.index && (v.packet->flags & AV_PKT_FLAG_KEY);
    if (key) avcodec_send_packet(v.decoder, v.packet);
    av_packet_unref(v.packet);
    if (key) break;
  }
  // The null packet tells the decoder that no more input follows, so it gives out the frame it may
  // be holding back for reordering. Without it, receiving after a single packet could ask for more
  // input instead.
  avcodec_send_packet(v.decoder, nullptr);
  if (avcodec_receive_frame(v.decoder, v.frame) != 0) return false;
  const AVFrame* frame = v.frame;
  // The 1.0 keeps a small picture from being enlarged. If the box were 480 x 480, a 1920 x 1080
  // frame would get the scale 0.25 and become 480 x 270. The lower limit of 1 below keeps a very
  // long, thin picture from getting a side of 0.
  const double scale =
      std::min({1.0, double(PosterService::MaxWidth) / frame->width, double(PosterService::MaxHeight) / frame->height});
  const int w = std::max(1, int(frame->width * scale)), h = std::max(1, int(frame->height * scale));
  SwsContext* sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), w, h, AV_PIX_FMT_RGB32,
                                   SWS_BILINEAR, nullptr, nullptr, nullptr);
  // RGB32 takes four bytes a pixel in a single plane, and the rows are packed, so the stride is w
  // * 4.
  std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
  uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
  int strides[4] = {w * 4, 0, 0, 0};
  // sws is tested first because sws_getContext returns null on failure. sws_scale returns the
  // number of rows written, so anything but h is a failure.
  const bool ok = sws && sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides) == h;
  sws_freeContext(sws);
  return ok;
}

// The log level is global to the process, so it is set once before the threads start.
int boundPosters(const QStringList& page) {
  av_log_set_level(AV_LOG_FATAL);
  QElapsedTimer clock;
  clock.start();
  std::atomic<int> next{0}, posters{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < Jobs; ++t)
    threads.emplace_back([&] {
      // The atomic next hands each index to one thread only, so a slow file holds up just its own
      // thread. Every thread stops at its first index past the end.
      for (int i = next++; i < page.size(); i = next++)
        if (boundPoster(page[i])) ++posters;
    });
  for (std::thread& t : threads)
    t.join();
  std::printf("RESULT %.6f %d %ld\n", clock.nsecsElapsed() / 1e9, int(posters), PeakRssKb());
  return 0;
}

// --- the parent: contenders side by side ----------------------------------------------------------

struct Run {
  // seconds stays -1 when no RESULT line was read. peakKb is filled only for the child processes;
  // tool() leaves it at 0.
  double seconds = -1;
  int posters = 0;
  long peakKb = 0;
};

// Starts this same program again in the given mode. A process's peak memory never goes down, so a
// shared process would carry one contender's peak over to the next. Output lines other than RESULT
// are passed over, and errors go straight to the parent's error output.
Run child(const QString& mode, const QString& list) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(QCoreApplication::applicationFilePath(), {mode, list});
  p.waitForFinished(600000);
  Run run;
  for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> f = line.split(' ');
    if (f.size() == 4 && f[0] == "RESULT") run = {f[1].toDouble(), f[2].toInt(), f[3].toLong()};
  }
  return run;
}

// A command per file, Jobs at a time, as a user would run a tool from a script.
Run tool(const QString& program, const std::function<QStringList(int)>& args, int count) {
  // Includes the start of every process, since a user's script pays for that too; the child modes
  // start their clocks inside a process already running.
  QElapsedTimer clock;
  clock.start();
  std::vector<std::unique_ptr<QProcess>> running;
  Run run;
  int next = 0;
  while (next < count || !running.empty()) {
    // Tops the set up to Jobs before waiting, and next++ gives each file to one process.
    while (int(running.size()) < Jobs && next < count) {
      auto p = std::make_unique<QProcess>();
      p->setStandardOutputFile(QProcess::nullDevice());
      p->setStandardErrorFile(QProcess::nullDevice());
      p->start(program, args(next++));
      running.push_back(std::move(p));
    }
    // Waits on the oldest process for 20 ms at most, so that the loop neither spins nor stays long
    // on one slow file.
    running.front()->waitForFinished(20);
    for (auto it = running.begin(); it != running.end();) {
      if ((*it)->state() != QProcess::NotRunning) {
        ++it;
        continue;
      }
      // Counts commands that ended normally with exit code 0; the pictures they wrote are not
      // looked at.
      if ((*it)->exitStatus() == QProcess::NormalExit && (*it)->exitCode() == 0) ++run.posters;
      // erase() returns the next element, so the iterator moves on by itself only when a process
      // is kept.
      it = running.erase(it);
    }
  }
  run.seconds = clock.nsecsElapsed() / 1e9;
  return run;
}

// a divided by b, with 0.00x when b is zero or negative, as it is for a child without a result.
QString ratio(double a, double b) { return QString::asprintf("%.2fx", b > 0 ? a / b : 0); }

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  // The child modes must be handled before anything else in main, or each child would go on to
  // start children of its own.
  if (args.size() == 3 && args[1] == "--page") return pagePosters(readList(args[2]));
  if (args.size() == 3 && args[1] == "--bound") return boundPosters(readList(args[2]));
  const bool cold = args.contains("--cold");

  std::printf("Kavindo poster benchmark: %d cores, load average %s; %s page cache\n", QThread::idealThreadCount(),
              qPrintable(LoadAverage()), cold ? "cold (files dropped before each run)" : "warm");
  const QStringList page = BenchMovies::Make("hd1080", BenchMovies::Hd1080());
  if (page.isEmpty()) {
    std::printf("the test movies could not be made\n");
    return 1;
  }
  QTemporaryDir scratch;
  const QString list = scratch.filePath("page.txt");
  {
    // The inner scope closes the file, and so writes out its buffer, before a child reads it.
    QFile f(list);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(page.join('\n').toUtf8());
  }
  const bool haveThumbnailer = !QStandardPaths::findExecutable("ffmpegthumbnailer").isEmpty();

  const int rounds = 3;
  std::vector<double> ours, bound, thumbnailer, ffmpeg;
  long oursPeak = 0, boundPeak = 0;
  int oursPosters = 0, boundPosters = 0, thumbs = 0, frames = 0;
  ReadThrough(page);
  // Round by round, so that a change in the machine's load falls on every contender alike.
  for (int round = 0; round < rounds; ++round) {
    const auto prepare = [&] {
      if (cold) EvictFromPageCache(page);
    };
    // Repeated before each contender: with --cold, the files one has just read would otherwise be
    // in the page cache for the next.
    prepare();
    const Run o = child("--page", list);
    // Times are kept for the median and memory as the highest of the rounds, while the poster
    // count is that of the latest round.
    ours.push_back(o.seconds), oursPeak = std::max(oursPeak, o.peakKb), oursPosters = o.posters;
    prepare();
    const Run b = child("--bound", list);
    bound.push_back(b.seconds), boundPeak = std::max(boundPeak, b.peakKb), boundPosters = b.posters;
    if (haveThumbnailer) {
      prepare();
      const Run t = tool(
          "ffmpegthumbnailer",
          [&](int i) {
            return QStringList{"-i", page[i], "-o", scratch.filePath(QString("t%1.png").arg(i)), "-s", "160"};
          },
          int(page.size()));
      thumbnailer.push_back(t.seconds), thumbs = t.posters;
    }
    prepare();
    const Run f = tool(
        "ffmpeg",
        [&](int i) {
          // The picture names are the same in every round, so -y is needed from the second round
          // on.
          return QStringList{"-nostdin",
                             "-loglevel",
                             "error",
                             "-y",
                             "-ss",
                             "0",
                             "-i",
                             page[i],
                             "-frames:v",
                             "1",
                             "-vf",
                             "scale=160:-1",
                             scratch.filePath(QString("f%1.png").arg(i))};
        },
        int(page.size()));
    ffmpeg.push_back(f.seconds), frames = f.posters;
  }

  const double o = Median(ours), b = Median(bound), t = Median(thumbnailer), f = Median(ffmpeg);
  std::printf("\nA page of %d 1080p H.264+AAC movies (mp4, mov, mkv; 10-30 s; grainy), %d at a time, median of %d:\n",
              int(page.size()), Jobs, rounds);
  std::printf("  Kavindo OpenAsMovies + PosterService, fresh process: %.3f s, %d posters, peak memory %.0f MB\n", o,
              oursPosters, oursPeak / 1024.0);
  std::printf("  bound, FFmpeg alone (one keyframe, one scale):        %.3f s, %d posters, peak memory %.0f MB\n", b,
              boundPosters, boundPeak / 1024.0);
  if (haveThumbnailer)
    std::printf("  ffmpegthumbnailer -s 160:                              %.3f s, %d thumbnails\n", t, thumbs);
  std::printf("  ffmpeg -ss 0 -i f -frames:v 1 -vf scale=160:-1:        %.3f s, %d pictures\n", f, frames);
  std::printf("  ratios: Kavindo / bound %s; ffmpegthumbnailer / Kavindo %s; ffmpeg / Kavindo %s\n",
              qPrintable(ratio(o, b)), qPrintable(ratio(t, o)), qPrintable(ratio(f, o)));
  std::printf("  load average now %s\n\n", qPrintable(LoadAverage()));
  // A good time counts only with a full page: one poster short fails both Kavindo targets, however
  // fast the run was.
  const bool complete = oursPosters == int(page.size());
  Target("posters: Kavindo against the bound", ratio(o, b) + (complete ? "" : " (posters missing)"), "<= 1.15x",
         complete && o <= 1.15 * b);
  // At 1.1 s for Kavindo the other tool would have to take 6.6 s or more. When it is not installed
  // the target is reported as not met, not left out.
  if (haveThumbnailer)
    Target("posters: ffmpegthumbnailer -s 160 against Kavindo", ratio(t, o), ">= 6.00x", complete && t >= 6 * o);
  else
    Target("posters: ffmpegthumbnailer -s 160 against Kavindo", "not installed", ">= 6.00x", false);
  // The targets are reported but do not change this exit code; 1 is kept for a run that could not
  // be set up.
  return 0;
}
