#include "platform/media/Movie.h"

#include "platform/media/MediaFile.h"

#include <algorithm>

std::shared_ptr<QTSampleDescriptionMBS> QTTrackMBS::MediaSampleDescription(int index) const {
  if (index != 1) return nullptr;
  return std::make_shared<QTSampleDescriptionMBS>(codecType_);
}

Movie::Movie(FolderItem file, MovieFacts facts) : file_(std::move(file)), facts_(std::move(facts)) {
  tracks_.reserve(facts_.tracks.size());
  for (const MovieFacts::Track& track : facts_.tracks)
    tracks_.push_back(std::make_shared<QTTrackMBS>(track.mediaType, track.codecType));
}

std::shared_ptr<QTTrackMBS> Movie::GetTrackIndexMBS(int index) const {
  if (index < 1 || index > int(tracks_.size())) return nullptr;
  return tracks_[size_t(index - 1)];
}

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
  const QString path = file.NativePath(); // a nil item is a nil-object fault, as for any file item call
  MovieFacts facts;
  if (!MediaFile::ReadFacts(path, facts)) return nullptr;
  return std::make_shared<Movie>(file, std::move(facts));
}

bool IsMovieFileMBS(const FolderItem& file) { return MediaFile::LooksLikeMovie(file.NativePath()); }

PictureRef ScaleMBS(const PictureRef& picture, int width, int height, bool smooth, int) {
  if (!picture) return nullptr;
  width = std::max(1, width);
  height = std::max(1, height);
  if (picture->Image().isNull()) return std::make_shared<Picture>(width, height);
  return std::make_shared<Picture>(picture->Image().scaled(width, height, Qt::IgnoreAspectRatio,
                                                           smooth ? Qt::SmoothTransformation : Qt::FastTransformation));
}
