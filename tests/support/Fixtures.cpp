#include "support/Fixtures.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

Fixtures::Fixtures() : dir_(QDir::tempPath() + "/kavindo-fixture-XXXXXX") {}

QString Fixtures::Make(const QString& name, const QStringList& ffmpegArgs) {
  const QString out = Path(name);
  QProcess ffmpeg;
  QStringList args = {"-hide_banner", "-loglevel", "error", "-y"};
  args << ffmpegArgs << out;
  ffmpeg.start("ffmpeg", args);
  const bool finished = ffmpeg.waitForFinished(60000);
  EXPECT_TRUE(finished && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0)
      << "ffmpeg failed for " << name.toStdString() << ": " << ffmpeg.readAllStandardError().toStdString();
  return out;
}

QString Fixtures::MovH264Aac(const QString& name) {
  return Make(name, {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2", "-f", "lavfi", "-i",
                     "sine=frequency=440:duration=2", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-preset",
                     "ultrafast", "-c:a", "aac", "-shortest"});
}

QString Fixtures::Mp4Mpeg4(const QString& name) {
  return Make(name, {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2", "-c:v", "mpeg4"});
}

QString Fixtures::AudioOnlyM4a(const QString& name) {
  return Make(name, {"-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-c:a", "aac"});
}

QString Fixtures::Jpeg(const QString& name) {
  return Make(name, {"-f", "lavfi", "-i", "testsrc=size=320x240:duration=1", "-frames:v", "1"});
}

QString Fixtures::Text(const QString& name, const QByteArray& content) {
  QFile file(Path(name));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
  return file.fileName();
}

QString Fixtures::Empty(const QString& name) { return Text(name, QByteArray()); }

QString Fixtures::TruncatedMov(const QString& name) {
  const QString whole = MovH264Aac("whole-for-" + name);
  QFile source(whole);
  EXPECT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray head = source.read(2048);
  source.close();
  QFile::remove(whole);
  return Text(name, head);
}
