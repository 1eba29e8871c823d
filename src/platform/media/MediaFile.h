#pragma once

// FFmpeg-backed reading of local media files. No FFmpeg type leaves this pair of files.
// Every function here is safe to call from any thread.

#include "platform/media/MovieFacts.h"

#include <QImage>
#include <QString>

namespace MediaFile {
// Whether FFmpeg's format probe finds a format with video or audio in the file's first bytes.
// Regular files only; no stream is opened.
bool LooksLikeMovie(const QString& path);
// Each also takes the path as the file system's bytes, which need not be UTF-8.
bool LooksLikeMovie(const QByteArray& path);
// The same question asked of FFmpeg's probe alone, without the quick look at signatures and text.
bool ProbeLooksLikeMovie(const QString& path);
bool ProbeLooksLikeMovie(const QByteArray& path);
// Opens the container (with a deadline) and reads its stream facts. False for anything that is not
// a movie, picture or sound.
bool ReadFacts(const QString& path, MovieFacts& facts);
bool ReadFacts(const QByteArray& path, MovieFacts& facts);
// The first keyframe of the first video stream, scaled to fit maxWidth x maxHeight with its display
// shape kept (never enlarged). A null image when there is none.
QImage DecodePoster(const QString& path, int maxWidth, int maxHeight);
QImage DecodePoster(const QByteArray& path, int maxWidth, int maxHeight);
// The four-character code shown for a codec, by FFmpeg codec id: the MOV tables' code, else the AVI
// tables', else one made from the codec's name, so every decodable stream has one.
QString CodeForCodec(int codecId, bool video);
// Every code CodeForCodec can give for a codec: the tables' printable ones, or the made one.
QStringList CodesForCodec(int codecId, bool video);
} // namespace MediaFile

class QThreadPool;
namespace MediaFile {
// The worker threads that open files and decode posters; they touch no widget and no global.
QThreadPool& Workers();
} // namespace MediaFile
