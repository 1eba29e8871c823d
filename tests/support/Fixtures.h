#pragma once

#include <QString>
#include <QStringList>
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
  QString Fifo(const QString& name = "pipe.mov");              // a named pipe nobody writes to
  QString AnamorphicMov(const QString& name = "wide.mov");     // 320x240 stored, sample aspect 2:1
  QString AudioWithCover(const QString& name = "cover.m4a");   // AAC with an attached cover picture
  QString WavPcm(const QString& name = "sound.wav");           // 1 s 16-bit PCM
  // An HLS playlist whose only segment is at the given URL.
  QString HlsPlaylist(const QString& url, const QString& name = "list.m3u8");
  // An ffconcat list naming another file by its path.
  QString FfConcat(const QString& target, const QString& name = "list.ffconcat");

private:
  QTemporaryDir dir_;
};

// Copies of one movie under the given names in dir (made when missing); a name taken already is kept.
void CopyMovie(const QString& movie, const QString& dir, const QStringList& names);
// The names m000.mov, m001.mov, ... in the order a folder lists them.
QStringList Numbered(int count);
