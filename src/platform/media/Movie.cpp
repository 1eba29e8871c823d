/*
 * Turns file items into Movie objects, tests files for being movies and scales pictures. An open
 * reads plain facts through the file's native path bytes first and builds the Movie from them
 * afterwards, so the batch open leaves only bytes and facts to the workers and makes its Movie
 * objects on the calling thread. Both batch functions must wait for all their jobs before
 * returning, because the jobs use the caller's local vectors by reference.
 */
#include "platform/media/Movie.h"

#include "platform/framework/WorkerWait.h"
#include "platform/media/MediaFile.h"

#include <QThreadPool>
#include <algorithm>
#include <latch>
#include <mutex>

std::shared_ptr<QTSampleDescriptionMBS> QTTrackMBS::MediaSampleDescription(int index) const {
  if (index != 1) return nullptr;
  return std::make_shared<QTSampleDescriptionMBS>(codecType_);
}

// The loop reads facts_, not the parameter, which has been moved from by then. Tracks are built
// once, so GetTrackIndexMBS hands out the same objects on each call.
Movie::Movie(FolderItem file, MovieFacts facts) : file_(std::move(file)), facts_(std::move(facts)) {
  tracks_.reserve(facts_.tracks.size());
  for (const MovieFacts::Track& track : facts_.tracks)
    tracks_.push_back(std::make_shared<QTTrackMBS>(track.mediaType, track.codecType));
}

std::shared_ptr<QTTrackMBS> Movie::GetTrackIndexMBS(int index) const {
  if (index < 1 || index > int(tracks_.size())) return nullptr;
  return tracks_[size_t(index - 1)];
}

// A duration of 0 means unknown and sets no upper limit; with 10 seconds known, 12 becomes 10.
// OnSeek is not raised here: the player's handler comes back to this method, so raising it would
// recurse.
void Movie::SetPosition(double seconds) {
  if (!(seconds > 0)) seconds = 0; // also NaN
  if (facts_.duration > 0) seconds = std::min(seconds, facts_.duration);
  position_ = seconds;
}

void Movie::GoToBeginningMBS() {
  position_ = 0;
  if (OnSeek) OnSeek();
}

PictureRef Movie::PosterPictureMBS() const {
  if (!facts_.hasVideo) return nullptr;
  return PosterService::Get(file_);
}

MovieRef OpenAsMovie(const FolderItem& file) {
  const QByteArray path = file.NativeBytes(); // a nil item is a nil-object fault, as for any file item call
  MovieFacts facts;
  if (!MediaFile::ReadFacts(path, facts)) return nullptr;
  return std::make_shared<Movie>(file, std::move(facts));
}

bool IsMovieFileMBS(const FolderItem& file) { return MediaFile::LooksLikeMovie(file.NativeBytes()); }

PictureRef ScaleMBS(const PictureRef& picture, int width, int height, bool smooth, int) {
  if (!picture) return nullptr;
  width = std::max(1, width);
  height = std::max(1, height);
  if (picture->Image().isNull()) return std::make_shared<Picture>(width, height);
  return std::make_shared<Picture>(picture->Image().scaled(width, height, Qt::IgnoreAspectRatio,
                                                           smooth ? Qt::SmoothTransformation : Qt::FastTransformation));
}

std::vector<MovieRef> OpenAsMovies(const std::vector<FolderItem>& files) {
  std::vector<MovieRef> movies(files.size());
  std::vector<MovieFacts> facts(files.size());
  // One char per file, not a vector of bool, whose packed bits would make workers writing
  // neighbouring entries race.
  std::vector<char> opened(files.size(), 0);
  std::vector<QByteArray> paths;
  paths.reserve(files.size());
  for (const FolderItem& file : files)
    paths.push_back(file.NativeBytes());
  // The window keeps repainting and answering Cancel while the files open.
  WorkerWait finished(std::ptrdiff_t(files.size()));
  for (size_t i = 0; i < files.size(); ++i) {
    MediaFile::Workers().start([&, i] {
      std::exception_ptr fault;
      try {
        opened[i] = MediaFile::ReadFacts(paths[i], facts[i]) ? 1 : 0;
      } catch (...) {
        fault = std::current_exception();
      }
      finished.Done(fault);
    });
  }
  finished.Wait();
  for (size_t i = 0; i < files.size(); ++i) {
    // A file that could not be read keeps its null slot, so results still line up with files.
    if (opened[i]) movies[i] = std::make_shared<Movie>(files[i], std::move(facts[i]));
  }
  return movies;
}

std::vector<bool> AreMovieFilesMBS(const std::vector<FolderItem>& files,
                                   const std::function<bool(const FolderItem&)>& test) {
  std::vector<QByteArray> paths;
  paths.reserve(files.size());
  for (const FolderItem& file : files)
    paths.push_back(file.NativeBytes());
  std::vector<char> answers(files.size(), 0);
  // Small chunks, so that even one folder's files spread over every worker.
  const size_t workers = size_t(std::max(1, MediaFile::Workers().maxThreadCount()));
  // Aims at two chunks per worker, with at least 4 files in each. With 8 workers, 100 files give
  // 15 chunks of up to 7, and 10 files give 3 chunks of up to 4. No files give 0 chunks, and the
  // wait returns at once.
  const size_t chunk = std::max<size_t>(4, (files.size() + 2 * workers - 1) / (2 * workers));
  const size_t chunks = (files.size() + chunk - 1) / chunk;
  // A fault in one test reaches the caller on its own thread, once every chunk is done.
  std::latch finished{std::ptrdiff_t(chunks)};
  std::mutex faultLock;
  std::exception_ptr fault;
  for (size_t c = 0; c < chunks; ++c) {
    MediaFile::Workers().start([&, c] {
      try {
        for (size_t i = c * chunk; i < std::min(files.size(), (c + 1) * chunk); ++i)
          answers[i] = (test ? test(files[i]) : MediaFile::LooksLikeMovie(paths[i])) ? 1 : 0;
      } catch (...) {
        const std::lock_guard<std::mutex> hold(faultLock);
        if (!fault) fault = std::current_exception();
      }
      finished.count_down();
    });
  }
  finished.wait();
  if (fault) std::rethrow_exception(fault);
  return std::vector<bool>(answers.begin(), answers.end());
}
