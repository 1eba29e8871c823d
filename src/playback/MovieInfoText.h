#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>
#include <cstdint>

class Movie;

// The text that describes a movie file and its tracks: name, size, dimensions, length, one line per
// video or sound description with its codec's name, the creation and modification dates; lines
// joined by CR.
namespace MovieInfoText {

// "Size: <megabytes, one decimal> MB".
QString SizeLine(int64_t bytes);
// "Length: <m>:<ss> mins" past a whole minute, else "Length: <s> secs".
QString LengthLine(double seconds);
// The whole text. Lets the event loop run between tracks. NilObjectException when the file is gone
// or a date cannot be had: the caller shows nothing rather than half a text.
QString Build(const FolderItem& file, const Movie& movie);

} // namespace MovieInfoText
