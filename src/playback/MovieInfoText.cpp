/*
 * Builds the description text from the file's properties and the movie's tracks. Build gathers the
 * track lines first, then checks the dates, and joins everything only when nothing has failed, so
 * a caller gets a complete text or an exception.
 */
#include "playback/MovieInfoText.h"

#include "platform/framework/Basics.h"
#include "platform/framework/Faults.h"
#include "platform/media/Movie.h"
#include "sources/CodecTables.h"

namespace MovieInfoText {

QString SizeLine(int64_t bytes) {
  // Counts 1024 x 1024 bytes to the megabyte, so 1572864 bytes read as 1.5.
  const double megabytes = double(bytes) / 1024.0 / 1024.0;
  return "Size: " + Format(megabytes, "#.0") + " MB";
}

QString LengthLine(double seconds) {
  const int s = CInt(seconds);
  // A length of exactly 60 stays "60 secs". At 125 seconds m is 2 and the remainder is 125 - 120 =
  // 5, padded to give "2:05 mins".
  if (s > 60) {
    const int m = CInt(s / 60.0);
    return "Length: " + Format(m, "#") + ":" + Format(s - 60 * m, "00") + " mins";
  }
  return "Length: " + Format(seconds, "0") + " secs";
}

QString Build(const FolderItem& file, const Movie& movie) {
  const QString cr = Chr(13);
  if (!file.Exists()) throw NilObjectException("the movie's file is gone");
  QString tracks;
  // Tracks and their descriptions are both numbered from 1. A skipped track keeps its number, and
  // a track with two known codecs gives two lines with the same number.
  for (int t = 1, count = movie.TrackCountMBS(); t <= count; ++t) {
    const auto track = movie.GetTrackIndexMBS(t);
    if (!track) continue;
    for (int s = 1, descriptions = track->MediaSampleDescriptionCount(); s <= descriptions; ++s) {
      const auto description = track->MediaSampleDescription(s);
      if (!description) continue;
      const QString type = track->MediaType();
      const auto name = CodecTables::CodecText(type, description->CodecType());
      // A codec without a known text adds no line and is not an error.
      if (name) {
        const QString kind = StrEq(type, "vide") ? ": Video (" : ": Audio (";
        tracks += "Track #" + Str(t) + kind + *name + ")" + cr;
      }
      // Other events can be handled here, before the text is finished.
      YieldToEventLoop();
    }
    YieldToEventLoop();
  }
  const Date created = file.CreationDate();
  const Date modified = file.ModificationDate();
  if (!created.ToQDateTime().isValid() || !modified.ToQDateTime().isValid())
    throw NilObjectException("the movie's file has no dates");
  return "Name: " + file.Name() + cr + SizeLine(file.Length()) + cr + "Dimensions: " + Str(movie.BaseMovieWidth()) +
         "x" + Str(movie.BaseMovieHeight()) + cr + LengthLine(movie.DurationMBS()) + cr + tracks +
         "Created: " + created.ShortDate() + " " + created.ShortTime() + cr + "Modified: " + modified.ShortDate() +
         " " + modified.ShortTime();
}

} // namespace MovieInfoText
