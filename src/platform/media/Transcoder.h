#pragma once

// Inside the media layer only: one conversion of a movie file into a QuickTime or MPEG-4 file, run on
// a worker thread. It touches no widget and no global; the event thread watches it through Progress.

#include "platform/media/ExporterSettings.h"

#include <QString>
#include <atomic>
#include <cstdint>

namespace Transcoder {

struct Progress {
  std::atomic<bool> cancel{false};    // set by the event thread; read between packets and by every read
  std::atomic<int64_t> outputUs{0};   // media time written so far
  std::atomic<int64_t> durationUs{0}; // the source's duration; 0 while unknown
  std::atomic<int64_t> bytesRead{0};  // for sources of unknown duration
  std::atomic<int64_t> sizeBytes{0};
  // Set once the output is complete or abandoned, before the conversion's own cleanup.
  std::atomic<bool> resultReady{false};
  std::atomic<int> result{0};
};

constexpr int Cancelled = 1;

// Converts source (the file system's bytes of its path) into the file open on outFd (seekable, empty); 0 on success,
// Cancelled when cancel was set, else FFmpeg's negative code. Drains the encoders only when it does not cancel. Reports
// the result in progress before it frees what it used; the output descriptor is not used after.
int Run(const QByteArray& source, int outFd, const ExporterSettings& settings, Progress& progress);

// Whether the encoder that settings need are present, for the exporter's open.
bool EncoderAvailable(const char* name);
// Test seams: makes an encoder count as missing; puts every hidden one back.
void HideEncoderForTesting(const QString& name);
void ShowHiddenEncodersForTesting();

} // namespace Transcoder
