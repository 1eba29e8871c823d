#pragma once

// Inside the media layer only: a container opened for reading from start to end, for the exporter.

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

struct AVFormatContext;
struct AVStream;

namespace MediaFile {

// The same open as for facts and posters (local regular files, refused formats, no nested opens), with
// the deadline covering the open alone; once set, stop ends every read.
class ReadingContainer {
public:
  ReadingContainer();
  ~ReadingContainer();
  ReadingContainer(const ReadingContainer&) = delete;
  ReadingContainer& operator=(const ReadingContainer&) = delete;

  bool Open(const QByteArray& path, const std::atomic<bool>* stop);
  AVFormatContext* Format() const;
  int64_t Size() const;
  int64_t BytesRead() const; // safe from any thread
  bool IsStill() const;      // a single picture rather than a movie

  static bool IsCoverArt(const AVStream* stream);
  // Degrees the picture is turned for display: 0, 90, 180 or 270.
  static int Rotation(const AVStream* stream);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

} // namespace MediaFile
