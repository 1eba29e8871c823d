#pragma once

#include <QByteArray>
#include <QString>

// What one conversion writes, read from and written to the exporter settings text
// ("kavindo-export=1" and one key=value a line; resources/presets/README.md).
struct ExporterSettings {
  QString container = "mov";       // "mov" or "mp4"
  QString videoCodec = "h264";     // h264, mpeg4, mjpeg, prores, none
  QString videoProfile;            // H.264 profile for mp4: baseline or main
  QString videoQuality = "medium"; // low, medium, high, best (mov)
  int width = 0;                   // 0: the source's
  int height = 0;
  int maxFps = 0;             // 0: the source's rate
  int videoBitrate = 0;       // bits per second (mp4)
  QString audioCodec = "aac"; // aac, pcm, none
  int audioBitrate = 128000;
  int audioRate = 0;     // 0: the source's
  int audioChannels = 0; // 0: the source's

  bool HasVideo() const { return videoCodec != "none"; }
  bool HasAudio() const { return audioCodec != "none"; }

  // The QuickTime movie exporter's defaults, and the MPEG-4 exporter's.
  static ExporterSettings MovieDefaults();
  static ExporterSettings Mpeg4Defaults();

  // Reads a settings text for the container the exporter writes ("mov" or "mp4"); false, with
  // settings untouched, for a text that exporter does not take.
  static bool Read(const QByteArray& text, const QString& container, ExporterSettings& settings);
  // Reads what a damaged text still holds for that container: every setting that reads whole, the
  // defaults for the rest. False when no setting reads whole, or the text is the other container's.
  static bool Salvage(const QByteArray& text, const QString& container, ExporterSettings& settings);
  // The canonical text, which Read takes back to the same settings.
  QByteArray Write() const;

  bool operator==(const ExporterSettings&) const = default;
};
