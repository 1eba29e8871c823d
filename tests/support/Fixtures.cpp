/*
 * Makes the sample files that the tests feed to the program, inside one temporary folder. Media
 * files go through Make, which runs ffmpeg on generated test pictures and tones, so no sample has
 * to be stored. Plain contents, playlists and cut files go through Text. Failures are recorded
 * with EXPECT, so a path comes back even when the file was not made.
 */
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>

Fixtures::Fixtures() : dir_(QDir::tempPath() + "/kavindo-fixture-XXXXXX") {}

QString Fixtures::Make(const QString& name, const QStringList& ffmpegArgs) {
  const QString out = Path(name);
  QProcess ffmpeg;
  QStringList args = {"-hide_banner", "-loglevel", "error", "-y"};
  // The output path goes last, and ffmpeg picks the container from its extension, so the name
  // given decides the format.
  args << ffmpegArgs << out;
  ffmpeg.start("ffmpeg", args);
  // Waits up to a minute. A timeout, a crash and a nonzero exit code all count as failure, and so
  // does an ffmpeg that cannot be started.
  const bool finished = ffmpeg.waitForFinished(60000);
  EXPECT_TRUE(finished && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0)
      << "ffmpeg failed for " << name.toStdString() << ": " << ffmpeg.readAllStandardError().toStdString();
  return out;
}

QString Fixtures::MovH264Aac(const QString& name) {
  return Make(name, {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2", "-f", "lavfi", "-i",
                     "sine=frequency=440:duration=2", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-preset", "ultrafast",
                     "-c:a", "aac", "-shortest"});
}

QString Fixtures::Mp4Mpeg4(const QString& name) {
  return Make(name, {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2", "-c:v", "mpeg4"});
}

QString Fixtures::AudioOnlyM4a(const QString& name) {
  return Make(name, {"-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-c:a", "aac"});
}

QString Fixtures::Jpeg(const QString& name) {
  // One frame is enough for a still; the source would deliver more in its second.
  return Make(name, {"-f", "lavfi", "-i", "testsrc=size=320x240:duration=1", "-frames:v", "1"});
}

QString Fixtures::Text(const QString& name, const QByteArray& content) {
  QFile file(Path(name));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  // The file is flushed and closed when the object goes at the return, so the caller can open it
  // at once.
  file.write(content);
  return file.fileName();
}

QString Fixtures::Empty(const QString& name) { return Text(name, QByteArray()); }

QString Fixtures::TruncatedMov(const QString& name) {
  // The prefix goes in front so that the extension stays last for ffmpeg to read.
  const QString whole = MovH264Aac("whole-for-" + name);
  QFile source(whole);
  EXPECT_TRUE(source.open(QIODevice::ReadOnly));
  // By default ffmpeg writes a movie's index at the end, so the head alone has a movie's beginning
  // but not what is needed to play it.
  const QByteArray head = source.read(2048);
  source.close();
  QFile::remove(whole);
  return Text(name, head);
}

QString Fixtures::Fifo(const QString& name) {
  const QString path = Path(name);
  // mkfifo fails on a path that exists, so each name can be used once per object.
  EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  return path;
}

QString Fixtures::AnamorphicMov(const QString& name) {
  // setsar changes only the shape of the pixels: 320 stored columns at 2:1 are shown 640 wide.
  return Make(name, {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1", "-vf", "setsar=2/1", "-c:v",
                     "libx264", "-pix_fmt", "yuv420p", "-preset", "ultrafast"});
}

QString Fixtures::AudioWithCover(const QString& name) {
  // Both inputs are mapped by hand, the tone and one picture frame. The attached_pic mark makes
  // the picture a cover and not an ordinary video track.
  return Make(name, {"-f",
                     "lavfi",
                     "-i",
                     "sine=frequency=440:duration=1",
                     "-f",
                     "lavfi",
                     "-i",
                     "testsrc=size=64x64:duration=1",
                     "-map",
                     "0",
                     "-map",
                     "1",
                     "-frames:v",
                     "1",
                     "-c:a",
                     "aac",
                     "-c:v",
                     "mjpeg",
                     "-disposition:v",
                     "attached_pic"});
}

QString Fixtures::WavPcm(const QString& name) {
  return Make(name, {"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-c:a", "pcm_s16le"});
}

QString Fixtures::HlsPlaylist(const QString& url, const QString& name) {
  // The ENDLIST tag closes the list, so a player takes it as complete and does not ask for it
  // again as with a live stream.
  return Text(name, "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:2.0,\n" +
                        url.toUtf8() + "\n#EXT-X-ENDLIST\n");
}

void CopyMovie(const QString& movie, const QString& dir, const QStringList& names) {
  QDir().mkpath(dir);
  for (const QString& name : names) {
    const QString path = dir + "/" + name;
    // QFile::copy never overwrites and returns false for a taken name, so the exists check keeps
    // that from counting as a failure.
    EXPECT_TRUE(QFile::exists(path) || QFile::copy(movie, path)) << path.toStdString();
  }
}

QStringList Numbered(int count) {
  QStringList names;
  for (int i = 0; i < count; ++i)
    names << QString("m%1.mov").arg(i, 3, 10, QChar('0'));
  return names;
}

QString Fixtures::FfConcat(const QString& target, const QString& name) {
  return Text(name, "ffconcat version 1.0\nfile '" + target.toUtf8() + "'\n");
}
