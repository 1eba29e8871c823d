#pragma once

#include <QString>
#include <QTemporaryDir>

// Small media files made with the ffmpeg command in a temporary folder, removed with the object.
class Fixtures {
public:
  Fixtures();
  QString Dir() const { return dir_.path(); }
  QString Path(const QString& name) const { return dir_.filePath(name); }

  // Runs ffmpeg with the given arguments and the output path last; fails the test when it fails.
  QString Make(const QString& name, const QStringList& ffmpegArgs);

  QString MovH264Aac(const QString& name = "clip.mov");    // 2 s 320x240 H.264 + AAC
  QString Mp4Mpeg4(const QString& name = "clip.mp4");      // 2 s 320x240 MPEG-4 part 2
  QString AudioOnlyM4a(const QString& name = "sound.m4a"); // 2 s AAC
  QString Jpeg(const QString& name = "still.jpg");         // 320x240 still
  QString Text(const QString& name = "notes.txt", const QByteArray& content = "just some text\n");
  QString Empty(const QString& name = "empty.mov");
  QString TruncatedMov(const QString& name = "truncated.mov"); // the first 2 KiB of a movie

private:
  QTemporaryDir dir_;
};
