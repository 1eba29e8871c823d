#pragma once

#include "platform/framework/FolderItem.h"
#include "platform/framework/Picture.h"
#include "platform/media/MovieFacts.h"
#include "platform/media/PosterService.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// One sample description of a track: its codec as a four-character code.
class QTSampleDescriptionMBS {
public:
  explicit QTSampleDescriptionMBS(QString codecType) : codecType_(std::move(codecType)) {}
  QString CodecType() const { return codecType_; }

private:
  QString codecType_;
};

// One stream of a movie. MediaType is "vide", "soun" or another four-character kind ("sbtl", "data").
class QTTrackMBS {
public:
  QTTrackMBS(QString mediaType, QString codecType)
      : mediaType_(std::move(mediaType)), codecType_(std::move(codecType)) {}
  QString MediaType() const { return mediaType_; }
  int MediaSampleDescriptionCount() const { return 1; }
  // From 1; nullptr outside.
  std::shared_ptr<QTSampleDescriptionMBS> MediaSampleDescription(int index) const;

private:
  QString mediaType_;
  QString codecType_;
};

// A movie file opened for its facts. The playback position is shared with the player showing it.
// Belongs to the event thread.
class Movie {
public:
  Movie(FolderItem file, MovieFacts facts);

  FolderItem File() const { return file_; }

  int BaseMovieWidth() const { return facts_.width; }
  int BaseMovieHeight() const { return facts_.height; }
  int MovieHeight() const { return facts_.hasVideo ? facts_.height : 0; } // 0 exactly when no video
  double DurationMBS() const { return facts_.duration; }
  bool HasVideo() const { return facts_.hasVideo; }
  bool HasAudio() const { return facts_.hasAudio; }
  double FrameRate() const { return facts_.frameRate; } // 0 when unknown
  bool IsStillPicture() const { return facts_.stillPicture; }

  int TrackCountMBS() const { return int(tracks_.size()); }
  // From 1; nullptr outside.
  std::shared_ptr<QTTrackMBS> GetTrackIndexMBS(int index) const;

  // Seconds. The player writes it while playing; SetPosition clamps to 0..duration (when known).
  double Position() const { return position_; }
  void SetPosition(double seconds);
  // Raised by GoToBeginningMBS after the position is 0, so a player showing the movie follows.
  std::function<void()> OnSeek;
  void GoToBeginningMBS();
  bool IsMovieDoneMBS() const { return facts_.duration > 0 && position_ >= facts_.duration; }

  // The poster frame scaled to fit PosterService::MaxWidth x MaxHeight; nullptr without video.
  // Decodes now unless the poster is cached.
  PictureRef PosterPictureMBS() const;

private:
  FolderItem file_;
  MovieFacts facts_;
  std::vector<std::shared_ptr<QTTrackMBS>> tracks_;
  double position_ = 0;
};

using MovieRef = std::shared_ptr<Movie>;

// A movie, or nullptr when the file cannot be opened or has neither video nor audio.
// Only local files are read; formats that open other files or URLs are refused.
MovieRef OpenAsMovie(const FolderItem& file);
// OpenAsMovie for many files at once on the worker threads; results in the files' order.
std::vector<MovieRef> OpenAsMovies(const std::vector<FolderItem>& files);

// True for a regular file whose first bytes FFmpeg recognises as a format with video or audio.
bool IsMovieFileMBS(const FolderItem& file);
// IsMovieFileMBS for many files at once on the worker threads (the syscalls dominate); in order.
// A given test takes IsMovieFileMBS's place for each file; it runs on the workers.
std::vector<bool> AreMovieFilesMBS(const std::vector<FolderItem>& files,
                                   const std::function<bool(const FolderItem&)>& test = {});

// A copy of exactly width x height (nullptr in, nullptr out).
PictureRef ScaleMBS(const PictureRef& picture, int width, int height, bool smooth = true, int mode = 0);
