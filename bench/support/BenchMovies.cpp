/*
 * Builds the benchmarks' test movies with ffmpeg and supplies the helpers that measure and report
 * a run. Each set function turns a fixed seed into a list of Specs, drawing containers, lengths,
 * pictures and grain from one generator. Make compares such a list with the set's folder and runs
 * ffmpeg for what is missing, several at a time, while Complete makes the same comparison without
 * running anything. The folder is settled once per process and passed on through the environment.
 * The BenchFigures half reads process and system figures from /proc, ranks timings, and empties or
 * fills the page cache before a measurement.
 */
#include "BenchMovies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

// std::mt19937's sequence is the same everywhere; only raw draws are used so the set never changes.
class Draw {
public:
  explicit Draw(unsigned seed) : rng_(seed) {}
  // Gives 0 to n - 1; n must be at least 1, since it divides. Each call moves the generator on, so
  // a draw added or removed anywhere in a set changes the movies after it.
  unsigned Below(unsigned n) { return unsigned(rng_() % n); }

private:
  std::mt19937 rng_;
};

// The moving picture of one movie: a test pattern, a fractal zoom, a cellular automaton or life,
// with grain that changes every frame (real footage is grainy; clean patterns compress to nothing).
QString pictureSource(int kind, int width, int height, int rate, Draw& d) {
  const QString size = QString("%1x%2").arg(width).arg(height);
  const QString up = QString(",scale=%1:%2").arg(width).arg(height);
  switch (kind % 4) {
  // Generated at full size, so this is the one picture that needs no scaling.
  case 0: return QString("testsrc2=size=%1:rate=%2").arg(size).arg(rate);
  case 1:
    // The zoom starts at a scale from 1.5 to 4.4: a draw of 12 gives 1.5 + 1.2 = 2.7. It is
    // computed at 640x360 whatever the movie's size, then scaled up.
    return QString("mandelbrot=size=640x360:rate=%1:maxiter=256:start_scale=%2:end_scale=0.05")
               .arg(rate)
               .arg(1.5 + d.Below(30) / 10.0) +
           up;
  case 2: {
    static const int rules[] = {30, 45, 90, 110, 150};
    return QString("cellauto=size=%1x%2:rate=%3:rule=%4:seed=%5,format=yuv420p")
               .arg(width / 2)
               .arg(height / 2)
               .arg(rate)
               .arg(rules[d.Below(5)])
               .arg(d.Below(100000)) +
           up;
  }
  default:
    // Cells are computed at a quarter of each side, 480x270 for 1080p, and nearest-neighbour
    // scaling keeps their edges hard. Colours are padded to six hex digits, so 0x1f becomes
    // 00001f. Live cells start at 808080 and dead ones stay below 606060, so the two remain apart.
    return QString("life=size=%1x%2:rate=%3:mold=10:ratio=0.3:seed=%4:life_color=#%5:death_color=#%6")
               .arg(width / 4)
               .arg(height / 4)
               .arg(rate)
               .arg(d.Below(100000))
               .arg(0x808080 + d.Below(0x7f7f7f), 6, 16, QChar('0'))
               .arg(d.Below(0x606060), 6, 16, QChar('0')) +
           up + ":flags=neighbor";
  }
}

// The -t stands before -i and so limits the input; the generated picture has no end of its own,
// and without it ffmpeg would not stop.
QStringList videoInput(int kind, int width, int height, int rate, int seconds, int grain, Draw& d) {
  const QString chain = pictureSource(kind, width, height, rate, d) +
                        QString(",format=yuv420p,noise=alls=%1:allf=t+u:all_seed=%2").arg(grain).arg(d.Below(100000));
  return {"-f", "lavfi", "-t", QString::number(seconds), "-i", chain};
}

QStringList audioInput(int seconds, Draw& d) {
  // A steady tone from 220 to 879 Hz, cut to the same length as the picture.
  return {"-f", "lavfi",
          "-t", QString::number(seconds),
          "-i", QString("sine=frequency=%1:sample_rate=48000").arg(220 + d.Below(660))};
}

// Make writes to a name ending in .part, from which ffmpeg cannot tell the container, so the
// format is named outright. For mp4, mov and webm the extension is also ffmpeg's name for it; mkv
// is not.
QString formatOf(const QString& extension) {
  if (extension == "mkv") return "matroska";
  return extension;
}

int jobs() {
  // An unset variable or one that is no number reads as 0, and that or a negative number gives the
  // default.
  const int wanted = qEnvironmentVariableIntValue("KAVINDO_BENCH_JOBS");
  return wanted > 0 ? wanted : 6;
}

} // namespace

namespace BenchMovies {

QString CacheRoot() {
  // Set by the first Folder() call, so that a benchmark's own child processes find the same folder.
  const QString fixed = qEnvironmentVariable("KAVINDO_BENCH_CACHE");
  if (!fixed.isEmpty()) return fixed;
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  if (base.isEmpty()) base = qEnvironmentVariable("HOME") + "/.cache";
  return base + "/kavindo-bench";
}

namespace {
// Empty until the first Folder call, then fixed: later changes to HOME or XDG_CACHE_HOME no longer
// move the folder in this process.
QString root;
}

QString Folder(const QString& set) {
  if (root.isEmpty()) {
    root = CacheRoot();
    qputenv("KAVINDO_BENCH_CACHE", QFile::encodeName(root));
  }
  return root + "/" + set;
}

std::vector<Spec> Hd1080() {
  std::vector<Spec> specs;
  Draw d(1080);
  static const char* const containers[] = {"mp4", "mov", "mkv"};
  for (int i = 0; i < 100; ++i) {
    const QString extension = containers[d.Below(3)];
    // An mkv takes no second draw here, because the && stops first.
    const bool faststart = extension != "mkv" && d.Below(2) == 0;
    // About three in four last 10 to 14 s, the rest 10 to 30 s.
    const int seconds = 10 + (d.Below(4) == 0 ? int(d.Below(21)) : int(d.Below(5)));
    // Picks 5, 17, 29 and so on up to 89, eight movies. All leave 1 when divided by 4, so all are
    // fractal zooms. The longest movie has 30 x 25 = 750 frames, far below the 100000 asked for,
    // and a scene threshold of 0 stops x264 from adding keyframes at cuts.
    const bool oneKeyframe = i % 12 == 5;
    const int grain = 10 + int(d.Below(11));
    Spec s;
    s.name = QString("hd1080-%1.%2").arg(i, 3, 10, QChar('0')).arg(extension);
    s.format = formatOf(extension);
    s.args = videoInput(i, 1920, 1080, 25, seconds, grain, d) + audioInput(seconds, d) +
             QStringList{"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-threads", "2"} +
             (oneKeyframe ? QStringList{"-g", "100000", "-keyint_min", "100000", "-sc_threshold", "0"}
                          : QStringList{"-g", "250"}) +
             QStringList{"-c:a", "aac", "-b:a", "128k"} +
             (faststart ? QStringList{"-movflags", "+faststart"} : QStringList{});
    specs.push_back(s);
  }
  return specs;
}

std::vector<Spec> Hd720() {
  std::vector<Spec> specs;
  Draw d(720);
  for (int i = 0; i < 100; ++i) {
    const bool hevc = i % 2 == 0;
    static const char* const hevcContainers[] = {"mp4", "mkv", "mov"};
    static const char* const vp9Containers[] = {"mkv", "mp4", "webm"};
    // HEVC is never paired with webm, which does not take it.
    const QString extension = hevc ? hevcContainers[d.Below(3)] : vp9Containers[d.Below(3)];
    const int grain = 6 + int(d.Below(7));
    Spec s;
    s.name = QString("hd720-%1.%2").arg(i, 3, 10, QChar('0')).arg(extension);
    s.format = formatOf(extension);
    // Only their posters are shown, so a few seconds are enough.
    s.args = videoInput(i / 2, 1280, 720, 25, 4, grain, d) + audioInput(4, d);
    // The hvc1 tag is what Apple's players expect of HEVC in mp4 and mov; Matroska has no such
    // tag.
    if (hevc)
      s.args += QStringList{"-c:v", "libx265", "-preset", "ultrafast", "-x265-params", "log-level=error:pools=2",
                            "-g",   "250"} +
                (extension == "mkv" ? QStringList{} : QStringList{"-tag:v", "hvc1"});
    else
      s.args += QStringList{"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",  "-row-mt",
                            "1",    "-threads",   "2",         "-b:v",     "4M",        "-g", "250"};
    // WebM does not take AAC, so it gets Opus.
    s.args += extension == "webm" ? QStringList{"-c:a", "libopus"} : QStringList{"-c:a", "aac", "-b:a", "128k"};
    specs.push_back(s);
  }
  return specs;
}

std::vector<Spec> Uhd2160() {
  std::vector<Spec> specs;
  Draw d(2160);
  for (int i = 0; i < 6; ++i) {
    const QString extension = i % 2 == 0 ? "mp4" : "mov";
    Spec s;
    s.name = QString("uhd2160-%1.%2").arg(i).arg(extension);
    s.format = formatOf(extension);
    s.args = videoInput(i, 3840, 2160, 30, 10, 8 + int(d.Below(7)), d) + audioInput(10, d) +
             QStringList{"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-threads",  "4",
                         "-g",   "250",     "-c:a",    "aac",      "-b:a",     "128k",    "-movflags", "+faststart"};
    specs.push_back(s);
  }
  return specs;
}

bool Complete(const QString& set, const std::vector<Spec>& specs) {
  const QString dir = Folder(set);
  // A missing file has size 0, so missing and empty count alike. Only name and size are looked at:
  // after a change to a movie's arguments, a file already there under the same name still counts
  // as made.
  return std::all_of(specs.begin(), specs.end(),
                     [&](const Spec& s) { return QFileInfo(dir + "/" + s.name).size() > 0; });
}

QStringList Make(const QString& set, const std::vector<Spec>& specs) {
  const QString dir = Folder(set);
  QDir().mkpath(dir);
  QStringList paths;
  // Points into specs, which outlives the call.
  std::vector<const Spec*> missing;
  for (const Spec& s : specs) {
    paths << dir + "/" + s.name;
    if (QFileInfo(paths.back()).size() <= 0) missing.push_back(&s);
  }
  if (missing.empty()) return paths;
  std::fprintf(stderr, "making %zu movies in %s, %d at a time (a while; an interrupted run resumes) ...\n",
               missing.size(), qPrintable(dir), jobs());
  struct Running {
    std::unique_ptr<QProcess> process;
    const Spec* spec;
  };
  std::vector<Running> running;
  size_t next = 0, done = 0;
  bool failed = false;
  // After a failure nothing new is started, but runs already going are waited for, and those that
  // succeed are kept.
  while ((next < missing.size() && !failed) || !running.empty()) {
    while (int(running.size()) < jobs() && next < missing.size() && !failed) {
      const Spec* s = missing[next++];
      auto p = std::make_unique<QProcess>();
      // ffmpeg reports errors on stderr; merging the channels lets readAll below return them.
      p->setProcessChannelMode(QProcess::MergedChannels);
      // With -y, a .part left by an interrupted run is overwritten without a question, and
      // -nostdin keeps the parallel runs off the terminal's input.
      p->start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + s->args +
                             QStringList{"-f", s->format, dir + "/" + s->name + ".part"});
      running.push_back({std::move(p), s});
    }
    // Waits at most 100 ms on the oldest run, so the loop neither spins nor hangs on one long
    // encode.
    running.front().process->waitForFinished(100);
    for (auto it = running.begin(); it != running.end();) {
      if (it->process->state() != QProcess::NotRunning) {
        ++it;
        continue;
      }
      const QString out = dir + "/" + it->spec->name;
      // The rename is tried only after a normal exit with code 0, so the final name never stands
      // for a half-written movie.
      if (it->process->exitStatus() != QProcess::NormalExit || it->process->exitCode() != 0 ||
          !QFile::rename(out + ".part", out)) {
        // ffmpeg's own words, and how it ended, say why.
        const QString said = QString::fromLocal8Bit(it->process->readAll()).trimmed();
        std::fprintf(stderr, "ffmpeg could not make %s (%s %d)%s%s\n", qPrintable(out),
                     it->process->exitStatus() == QProcess::NormalExit ? "exit code" : "ended by signal",
                     it->process->exitStatus() == QProcess::NormalExit ? it->process->exitCode() : -1,
                     said.isEmpty() ? "" : ": ", qPrintable(said));
        QFile::remove(out + ".part");
        failed = true;
      }
      ++done;
      std::fprintf(stderr, "  %zu of %zu\r", done, missing.size());
      it = running.erase(it);
    }
  }
  std::fprintf(stderr, "\n");
  // Movies finished before a failure stay in the folder for the next run, though the list returned
  // is empty.
  return failed ? QStringList() : paths;
}

} // namespace BenchMovies

namespace BenchFigures {

namespace {
// The key includes its colon. A line such as "VmRSS:   1234 kB" loses the key and the blanks, and
// its first word gives 1234. The result is -1 when the file cannot be opened or has no such line.
long statusKb(const char* key) {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
  return -1;
}
} // namespace

long PeakRssKb() { return statusKb("VmHWM:"); }
long RssKb() { return statusKb("VmRSS:"); }

QString LoadAverage() {
  QFile load("/proc/loadavg");
  if (!load.open(QIODevice::ReadOnly)) return "unknown";
  // The first three fields are the averages over 1, 5 and 15 minutes.
  const QList<QByteArray> parts = load.readAll().split(' ');
  return parts.size() >= 3 ? QString("%1 %2 %3").arg(parts[0], parts[1], parts[2]) : QString("unknown");
}

// With an even count this is the lower middle value, not a mean: 10, 20, 30, 40 gives 20.
double Median(std::vector<double> values) { return Percentile(std::move(values), 0.5); }

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Ten values and a share of 0.75 give 7.5, rounded up to rank 8, the eighth smallest. The clamp
  // below turns rank 0, from a share of 0, into the smallest value.
  const size_t rank = size_t(std::ceil(share * double(values.size())));
  return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

void EvictFromPageCache(const QStringList& files) {
  for (const QString& f : files) {
    // Offset 0 and length 0 below mean the whole file. Pages not yet written to disk are not
    // dropped by this advice. A file that cannot be opened is skipped.
    const int fd = ::open(QFile::encodeName(f).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

void ReadThrough(const QStringList& files) {
  std::vector<char> buffer(1 << 20);
  for (const QString& f : files) {
    const int fd = ::open(QFile::encodeName(f).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    // The data is thrown away; reading it is what fills the cache. The loop ends at the end of the
    // file or on an error.
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
  }
}

void Target(const QString& what, const QString& figure, const QString& target, bool met) {
  std::printf("TARGET %-52s %-22s target %-22s %s\n", qPrintable(what), qPrintable(figure), qPrintable(target),
              met ? "met" : "NOT met");
  // Shows the line at once even when stdout goes to a pipe or file, where it would otherwise wait
  // in the buffer.
  std::fflush(stdout);
}

} // namespace BenchFigures
