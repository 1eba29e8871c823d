#pragma once

// The benchmarks' movies: a seeded set made once with the ffmpeg command and kept between runs in
// $XDG_CACHE_HOME/kavindo-bench (~/.cache/kavindo-bench). Making them takes a while; an interrupted
// run goes on where it stopped, since each file appears under its name only when complete.

#include <QString>
#include <QStringList>
#include <vector>

namespace BenchMovies {
struct Spec {
  QString name;     // file name, extension included
  QString format;   // ffmpeg's output format
  QStringList args; // everything but the output
};

// Read it before a TestEnvironment replaces HOME and XDG_CACHE_HOME.
QString CacheRoot();
// Folders of the sets under the cache root.
QString Folder(const QString& set);

// 100 distinct 1080p H.264+AAC movies, 10 to 30 s, moving and grainy, in mp4, mov and mkv, half of
// the mp4 and mov ones with their index in front, a keyframe every 250 frames or only one.
std::vector<Spec> Hd1080();
// 100 distinct 720p HEVC and VP9 movies of 4 s.
std::vector<Spec> Hd720();
// Six distinct 4K H.264+AAC movies of 10 s.
std::vector<Spec> Uhd2160();

// Makes what is missing of a set, several ffmpeg runs at a time (KAVINDO_BENCH_JOBS, default 6);
// the paths in the set's order, or an empty list when a file could not be made.
QStringList Make(const QString& set, const std::vector<Spec>& specs);
// True when a set is complete, without making anything.
bool Complete(const QString& set, const std::vector<Spec>& specs);
} // namespace BenchMovies

namespace BenchFigures {
long PeakRssKb(); // VmHWM of this process
long RssKb();     // VmRSS of this process
QString LoadAverage();
double Median(std::vector<double> values);
// The value below which the given share of values lie (nearest rank).
double Percentile(std::vector<double> values, double share);
// Asks the kernel to drop the files' cached pages, so the next read comes from the disk.
void EvictFromPageCache(const QStringList& files);
// Reads the files once, so every contender starts from the same warm page cache.
void ReadThrough(const QStringList& files);
// One line per target: what, the figure, the target, and "met" or "NOT met".
void Target(const QString& what, const QString& figure, const QString& target, bool met);
} // namespace BenchFigures
