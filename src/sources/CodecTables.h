#pragma once

#include "platform/framework/Arrays.h"
#include "platform/framework/Basics.h"

#include <QString>
#include <optional>

// The codec tables: one row per decoder component, columns type, codec code, manufacturer, name and
// info, in the order the walk gives them.
namespace CodecTables {

constexpr int Columns = 5;
// Room made before a walk; a longer walk grows the table instead of failing.
constexpr int StartRows = 1000;

// Fills table with every component of the type that walker finds (anything with the walk's
// NextComponentOfType, Type, SubType, Manufacturer, Name and Info), then cuts it to the rows filled.
template <class Walker> void Fill(Walker& walker, const QString& type, Array2D<QString>& table) {
  table.Redim(-1, Columns - 1);
  table.Redim(StartRows - 1, Columns - 1);
  int rows = 0;
  while (walker.NextComponentOfType(type)) {
    if (rows > table.Ubound(1)) table.Redim(2 * rows - 1, Columns - 1);
    table(rows, 0) = walker.Type();
    table(rows, 1) = walker.SubType();
    table(rows, 2) = walker.Manufacturer();
    table(rows, 3) = walker.Name();
    table(rows, 4) = walker.Info();
    ++rows;
    YieldToEventLoop();
  }
  table.Redim(rows - 1, Columns - 1);
}

// The image decoders ("imdc") into video, then the sound decoders ("sdec") into audio, on one walker.
template <class Walker> void FillBoth(Walker& walker, Array2D<QString>& video, Array2D<QString>& audio) {
  Fill(walker, QStringLiteral("imdc"), video);
  Fill(walker, QStringLiteral("sdec"), audio);
}

// The text shown for a track's codec code: the name of the first row carrying the code, else the
// code itself. Codes and media types compare without regard to case; video codes with their blanks,
// sound codes without leading and trailing blanks. Nothing for a media type other than "vide" and "soun".
std::optional<QString> NameOf(const Array2D<QString>& video, const Array2D<QString>& audio, const QString& mediaType,
                              const QString& code);
// The same, on the program's own tables.
std::optional<QString> CodecText(const QString& mediaType, const QString& code);

} // namespace CodecTables
