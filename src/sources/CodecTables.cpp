/*
 * Turns a track's codec code into a readable name by a linear search of the table for its media
 * type, falling back to the code; CodecText runs it on the tables held in Module1.
 */
#include "sources/CodecTables.h"

#include "shell/Module1.h"

namespace CodecTables {

std::optional<QString> NameOf(const Array2D<QString>& video, const Array2D<QString>& audio, const QString& mediaType,
                              const QString& code) {
  const bool isVideo = mediaType.compare(QLatin1String("vide"), Qt::CaseInsensitive) == 0;
  if (!isVideo && mediaType.compare(QLatin1String("soun"), Qt::CaseInsensitive) != 0) return std::nullopt;
  const Array2D<QString>& table = isVideo ? video : audio;
  // Only a table of full rows is searched: the initial shape has fewer columns.
  if (table.Ubound(2) < 3) return code;
  // A video code "raw " misses a row holding "raw"; as sound codes the two match.
  const QString wanted = isVideo ? code : code.trimmed();
  // Ubound is the last index, so a walk that found nothing leaves -1 and the loop is skipped.
  for (int row = 0; row <= table.Ubound(1); ++row) {
    const QString& subType = table(row, 1);
    if ((isVideo ? subType : subType.trimmed()).compare(wanted, Qt::CaseInsensitive) == 0) return table(row, 3);
  }
  return code;
}

std::optional<QString> CodecText(const QString& mediaType, const QString& code) {
  return NameOf(Module1.CodecsVideo, Module1.CodecsAudio, mediaType, code);
}

} // namespace CodecTables
