// Export speed: a 10 s 1080p30 H.264 + AAC movie converted with two iPod presets and as a QuickTime
// H.264 movie at its own size, each beside the ffmpeg command with the same settings (bicubic scaler,
// x264's medium preset, automatic threads), best of three. Also the gaps between progress events and
// the time from a Cancel to the conversion's end. The test movie is made once and kept in the cache.
#include "platform/media/QTMovieExporterMBS.h"
#include "playback/canvasbutton.h"
#include "shell/Resources.h"
#include "shell/Startup.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// An unset and an empty XDG_CACHE_HOME are treated alike and lead to ~/.cache. Only the path is
// built here; main creates the folder.
QString cacheRoot() {
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  if (base.isEmpty()) base = QDir::homePath() + "/.cache";
  return base + "/kavindo-bench";
}

// Blocks until the command ends. False stands for a command that could not start, ran past the
// timeout or gave a non-zero exit code. The -y matters because later rounds write the same
// reference file again, and ffmpeg would otherwise refuse to overwrite it.
bool ffmpeg(const QStringList& args, int timeoutMs = 600000) {
  QProcess process;
  process.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
  if (!process.waitForFinished(timeoutMs) || process.exitCode() != 0) {
    std::fprintf(stderr, "ffmpeg failed: %s\n", process.readAllStandardError().constData());
    return false;
  }
  return true;
}

// Returns the cached movie if it exists, and an empty string if it can't be made. The sine source
// has one channel, so -ac 2 gives the movie stereo sound.
QString makeSource(const QString& root) {
  const QString out = root + "/export-1080p30-10s.mov";
  if (QFile::exists(out)) return out;
  const QString partial = out + ".part.mov";
  if (!ffmpeg({"-f",      "lavfi", "-i",        "testsrc2=size=1920x1080:rate=30:duration=10",
               "-f",      "lavfi", "-i",        "sine=frequency=440:duration=10:sample_rate=48000",
               "-ac",     "2",     "-c:v",      "libx264",
               "-preset", "fast",  "-pix_fmt",  "yuv420p",
               "-c:a",    "aac",   "-shortest", "-f",
               "mov",     partial}))
    return QString();
  // The final name appears only after ffmpeg has succeeded. An interrupted run leaves just the
  // .part.mov, which the exists check above does not accept and the next run overwrites.
  return QFile::rename(partial, out) ? out : QString();
}

// Records when each progress event came; may cancel once a given time has passed.
class Timed : public QTMovieExporterMBS {
public:
  // All times here are milliseconds on this clock, which ours() starts just before the conversion.
  // A cancelAtMs of -1 means never cancel; cancelledAtMs stays -1 until an event has answered
  // true.
  QElapsedTimer clock;
  std::vector<qint64> events;
  qint64 cancelAtMs = -1;
  qint64 cancelledAtMs = -1;
  // A cancel can only be given as the answer to an event, so it comes at the first one at or after
  // cancelAtMs. With cancelAtMs 1000 and events at 980, 1040 and 1060, the last two return true
  // and cancelledAtMs stays 1040.
  bool Event_ProgressUpdatePercent(double) override {
    const qint64 now = clock.elapsed();
    events.push_back(now);
    if (cancelAtMs >= 0 && now >= cancelAtMs) {
      if (cancelledAtMs < 0) cancelledAtMs = now;
      return true;
    }
    return false;
  }
};

// Holds the exporter by reference, so the Timed object must outlive the run; the movie and the
// file are members of its own.
class ConvertOnce : public Thread {
public:
  ConvertOnce(Timed& exporter, MovieRef movie, FolderItem file) : exporter_(exporter), movie_(movie), file_(file) {}
  bool finished = false, result = false;
  qint64 endedAtMs = 0;

protected:
  Body Event_Run() override {
    // finished is set last, because ours() reads result and endedAtMs as soon as it sees finished
    // turn true.
    result = co_await exporter_.ConvertMovieToFile(movie_, file_, "MooV", "TVOD", 0);
    endedAtMs = exporter_.clock.elapsed();
    finished = true;
  }

private:
  Timed& exporter_;
  MovieRef movie_;
  FolderItem file_;
};

// cancelToEndMs stays -1 when no progress event asked for a cancel, which is how main tells a
// conversion that ended too early from a cancelled one.
struct Run {
  double seconds = 0;
  qint64 longestGapMs = 0;
  qint64 cancelToEndMs = -1;
  bool ok = false;
};

// Runs one conversion to its end and gathers its figures. If the exporter does not open, the
// default Run comes back, with ok false and 0 seconds.
Run ours(const QString& subtype, const QString& settings, const QString& source, const QString& out,
         qint64 cancelAtMs = -1) {
  Timed exporter;
  Run run;
  if (!exporter.OpenExporter(subtype, "appl")) return run;
  exporter.SetSettings(settings);
  exporter.SetProgress(3);
  exporter.cancelAtMs = cancelAtMs;
  // Opened before the clock starts, so seconds covers the conversion without the opening, while
  // command() times a whole ffmpeg process.
  MovieRef movie = OpenAsMovie(FolderItem(source));
  auto thread = std::make_shared<ConvertOnce>(exporter, movie, FolderItem(out));
  exporter.clock.start();
  thread->Run();
  // If the ten minutes run out, result is still false and the run counts as failed.
  WaitUntil([&] { return thread->finished; }, 600000);
  run.seconds = exporter.clock.elapsed() / 1000.0;
  run.ok = thread->result;
  // Only gaps between two events count, not the time before the first or after the last. Events at
  // 100, 200 and 450 ms give 250; fewer than two events give 0.
  for (size_t i = 1; i < exporter.events.size(); ++i)
    run.longestGapMs = std::max(run.longestGapMs, exporter.events[i] - exporter.events[i - 1]);
  if (exporter.cancelledAtMs >= 0) run.cancelToEndMs = thread->endedAtMs - exporter.cancelledAtMs;
  return run;
}

// Returns seconds, or -1 on failure, which main recognises by testing for more than 0.
double command(const QStringList& args) {
  QElapsedTimer clock;
  clock.start();
  if (!ffmpeg(args)) return -1;
  return clock.elapsed() / 1000.0;
}

struct Case {
  const char* label;
  QString subtype;
  QString settings;
  QStringList reference; // ffmpeg's arguments between the input and the output
  QString suffix;
};

// Fits the picture inside w x h with its shape kept, then centres it on a canvas of exactly that
// size. For 320 x 240 the 1920 x 1080 source becomes 320 x 180 with (240 - 180) / 2 = 30 rows
// above and below. Both sides are kept even for the 4:2:0 video. Each arg() call fills its marker
// in both the scale and the pad part.
QStringList presetCommand(int w, int h, const char* profile, int videoRate, int audioRate) {
  const QString filter = QString("scale=%1:%2:force_original_aspect_ratio=decrease:force_divisible_by=2:flags=bicubic,"
                                 "pad=%1:%2:(ow-iw)/2:(oh-ih)/2")
                             .arg(w)
                             .arg(h);
  return {"-vf",        filter,
          "-c:v",       "libx264",
          "-preset",    "medium",
          "-profile:v", profile,
          "-b:v",       QString::number(videoRate),
          "-c:a",       "aac",
          "-b:a",       QString::number(audioRate),
          "-ar",        "44100",
          "-ac",        "2",
          "-f",         "mp4"};
}

} // namespace

// Exits 0 when all targets are met, 1 when there is no source movie and 2 when a target is missed.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Startup::RegisterClasses();
  RegisterPlaybackControls();
  const QString root = cacheRoot();
  QDir().mkpath(root);
  std::printf("Kavindo export benchmark (%d cores; test files in %s)\n\n", QThread::idealThreadCount(),
              qPrintable(root));
  const QString source = makeSource(root);
  if (source.isEmpty()) {
    std::printf("  could not make the test movie\n");
    return 1;
  }
  // A folder apart from the source movie, so removing it at the end leaves the cached source in
  // place.
  const QString work = root + "/export-out";
  QDir().mkpath(work);

  const std::vector<Case> cases = {
      {"(a) iPod624x352Best", "mpg4", iPod624x352Best(), presetCommand(624, 352, "main", 2500000, 160000), ".mp4"},
      {"(b) iPod320x240Min", "mpg4", iPod320x240Min(), presetCommand(320, 240, "baseline", 256000, 64000), ".mp4"},
      {"(c) MOV H.264 Medium, source size", "MooV", "",
       QStringList{"-c:v", "libx264", "-preset", "medium", "-crf", "23", "-sws_flags", "bicubic", "-c:a", "aac", "-b:a",
                   "128000", "-f", "mov"},
       ".mov"},
  };
  bool allMet = true;
  qint64 longestGap = 0;
  for (const Case& c : cases) {
    double best = 1e9, bestRef = 1e9;
    bool ok = true;
    // The two take turns, so a change in the machine's load touches both. One failed run of either
    // fails the whole case, whatever the best times are.
    for (int i = 0; i < 3; ++i) {
      const double ref = command(QStringList{"-i", source} + c.reference + QStringList{work + "/ref" + c.suffix});
      const Run run = ours(c.subtype, c.settings, source, work + "/ours" + c.suffix);
      ok = ok && run.ok && ref > 0;
      bestRef = std::min(bestRef, ref);
      best = std::min(best, run.seconds);
      longestGap = std::max(longestGap, run.longestGapMs);
    }
    // Above 1 means faster than the command: 4.5 s for ffmpeg against 5.0 s here gives 0.90, which
    // just meets the target. A best time of 0, from an exporter that did not open, gives 0 instead
    // of a division by zero.
    const double ratio = best > 0 ? bestRef / best : 0;
    const bool met = ok && ratio >= 0.9;
    allMet = allMet && met;
    std::printf("%s: ours %.2f s, ffmpeg %.2f s, speed %.2f x the command's (target >= 0.90): %s\n", c.label, best,
                bestRef, ratio, met ? "met" : "NOT met");
  }
  const bool gapMet = longestGap <= 250;
  std::printf("Progress events: longest gap %lld ms (target <= 250 ms): %s\n", static_cast<long long>(longestGap),
              gapMet ? "met" : "NOT met");

  qint64 worstCancel = 0;
  bool cancelOk = true;
  qint64 latestCancelMs = 3200;
  // i counts the cancels that were timed and tries counts every attempt, so conversions that keep
  // finishing first can't make the loop endless.
  for (int i = 0, tries = 0; i < 5 && tries < 20; ++tries) {
    // bounded() leaves out its upper limit, so the first draw lies between 200 and 3199 ms.
    const qint64 at = 200 + QRandomGenerator::global()->bounded(latestCancelMs - 200);
    const Run run = ours("MooV", "", source, work + "/cancel.mov", at);
    QFile::remove(work + "/cancel.mov");
    // If a cancel meant for 2500 ms came too late, the next draw ends at 2499. The floor of 300
    // keeps the range handed to bounded() at 100 or more.
    if (run.ok && run.cancelToEndMs < 0) {
      // The movie was done before the Cancel came: no cancel to time, so one comes earlier.
      latestCancelMs = std::max<qint64>(300, at);
      continue;
    }
    ++i;
    // A cancelled conversion must report failure and must have been cancelled by an event. One
    // that fails by itself has no cancel time and so misses the target too.
    cancelOk = cancelOk && !run.ok && run.cancelToEndMs >= 0;
    worstCancel = std::max(worstCancel, run.cancelToEndMs);
    std::printf("  Cancel at %lld ms: ended %lld ms later\n", static_cast<long long>(at),
                static_cast<long long>(run.cancelToEndMs));
  }
  const bool cancelMet = cancelOk && worstCancel <= 500;
  std::printf("Cancel to the call's end: worst %lld ms of five (target <= 500 ms): %s\n",
              static_cast<long long>(worstCancel), cancelMet ? "met" : "NOT met");
  QDir(work).removeRecursively();
  return allMet && gapMet && cancelMet ? 0 : 2;
}
