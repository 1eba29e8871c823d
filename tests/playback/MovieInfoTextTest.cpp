/*
 * Checks the carriage-return-separated text that describes a movie, first the size and length
 * lines by themselves and then whole texts built from generated media files. A whole-text test
 * makes a file through the fixtures, opens it as a movie, builds the text and compares it line by
 * line. The codec tables live in the global Module1, so the fixture resets that state before a
 * test, and a test that wants names fills the tables before it builds.
 */
#include "playback/MovieInfoText.h"

#include "platform/framework/Faults.h"
#include "platform/media/Movie.h"
#include "shell/Module1.h"
#include "support/Fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
const QString CR = QString(QChar(13));

// One row per code: column 1 the code, column 3 the name.
void SetTable(Array2D<QString>& table, const QList<QPair<QString, QString>>& rows) {
  // Redim takes the highest index rather than a count, so three rows need 2 here and are then
  // filled as rows 0 to 2.
  table.Redim(int(rows.size()) - 1, 4);
  for (int r = 0; r < int(rows.size()); ++r) {
    table(r, 1) = rows[r].first;
    table(r, 3) = rows[r].second;
  }
}

// Empty parts are kept, so a doubled or trailing separator would raise the line counts asserted
// below.
QStringList Lines(const QString& text) { return text.split(CR); }

QString Build(const QString& path) {
  const MovieRef movie = OpenAsMovie(FolderItem(path));
  // ASSERT macros need a function that returns void, so the failure is only recorded here and the
  // next line keeps a null movie from being dereferenced.
  EXPECT_TRUE(movie) << path.toStdString();
  if (!movie) return {};
  return MovieInfoText::Build(FolderItem(path), *movie);
}

class MovieInfoTextTest : public ::testing::Test {
protected:
  void SetUp() override { Module1 = ModuleState(); }
  Fixtures fx;
};
} // namespace

TEST(MovieInfoTextLines, SizesAndLengths) {
  // A megabyte is 1048576 bytes, shown to one decimal and without a zero before the point when
  // below 1. 734003 bytes are just under 0.7 MB and still show .7, so the value is rounded and not
  // cut.
  const QList<QPair<int64_t, QString>> sizes = {{0, ".0"},        {524288, ".5"},     {734003, ".7"},
                                                {1048576, "1.0"}, {10485760, "10.0"}, {1610612736, "1536.0"},
                                                {104857, ".1"},   {1153434, "1.1"}};
  for (const auto& [bytes, shown] : sizes)
    EXPECT_EQ(MovieInfoText::SizeLine(bytes), "Size: " + shown + " MB") << bytes;

  // Short lengths are rounded to whole seconds, so 60.7 gives 61 secs. From 61.0 on the form is
  // minutes and seconds with the fraction dropped: 125.9 gives 2:05, not 2:06. Minutes do not
  // carry into hours, so 3725 gives 62:05.
  const QList<QPair<double, QString>> lengths = {{0.4, "0 secs"},      {45, "45 secs"},     {59.4, "59 secs"},
                                                 {60.0, "60 secs"},    {60.7, "61 secs"},   {61.0, "1:01 mins"},
                                                 {125.9, "2:05 mins"}, {150, "2:30 mins"},  {3599.9, "59:59 mins"},
                                                 {3600, "60:00 mins"}, {3725, "62:05 mins"}};
  for (const auto& [seconds, shown] : lengths)
    EXPECT_EQ(MovieInfoText::LengthLine(seconds), "Length: " + shown) << seconds;
}

TEST_F(MovieInfoTextTest, MovieWithVideoAndSoundNamesBothCodecs) {
  // A sound row with a trailing blank still names the code; a video row with one does not.
  SetTable(Module1.CodecsVideo, {{"avc1 ", "Wrong H.264"}, {"avc1", "H.264"}, {"avc1", "Later H.264"}});
  // The video table above holds avc1 twice and the text must say H.264, so the first matching row
  // wins over a later one.
  SetTable(Module1.CodecsAudio, {{"mp4a ", "AAC"}});
  const QString path = fx.MovH264Aac();
  const QStringList lines = Lines(Build(path));
  ASSERT_EQ(lines.size(), 8) << lines.join("|").toStdString();
  EXPECT_EQ(lines[0], "Name: clip.mov");
  EXPECT_EQ(lines[1], MovieInfoText::SizeLine(QFile(path).size()));
  EXPECT_EQ(lines[2], "Dimensions: 320x240");
  EXPECT_EQ(lines[3], "Length: 2 secs");
  EXPECT_EQ(lines[4], "Track #1: Video (H.264)");
  EXPECT_EQ(lines[5], "Track #2: Audio (AAC)");
  EXPECT_TRUE(lines[6].startsWith("Created: "));
  EXPECT_TRUE(lines[7].startsWith("Modified: "));
  // The file is made during the test, so the expected date is read from the file itself.
  const Date modified = FolderItem(path).ModificationDate();
  EXPECT_EQ(lines[7], "Modified: " + modified.ShortDate() + " " + modified.ShortTime());
}

TEST_F(MovieInfoTextTest, CodesMissingFromTheTablesShowThemselves) {
  const QString mp4 = fx.Mp4Mpeg4();
  const QStringList video = Lines(Build(mp4));
  // One track gives seven lines, one fewer than a file with both picture and sound.
  ASSERT_EQ(video.size(), 7);
  EXPECT_EQ(video[4], "Track #1: Video (mp4v)");

  const QStringList sound = Lines(Build(fx.AudioOnlyM4a()));
  ASSERT_EQ(sound.size(), 7) << sound.join("|").toStdString();
  EXPECT_EQ(sound[2], "Dimensions: 0x0");
  EXPECT_EQ(sound[4], "Track #1: Audio (mp4a)");

  const QStringList still = Lines(Build(fx.Jpeg()));
  EXPECT_EQ(still[2], "Dimensions: 320x240");
  EXPECT_TRUE(still[4].startsWith("Track #1: Video (")) << still.join("|").toStdString();
}

TEST_F(MovieInfoTextTest, TrackNumbersCountTracksOfOtherKinds) {
  QFile srt(fx.Path("words.srt"));
  ASSERT_TRUE(srt.open(QIODevice::WriteOnly));
  srt.write("1\n00:00:00,000 --> 00:00:01,000\nhello\n");
  // Closing writes out the buffered text, so the whole subtitle file is on disk before it is used
  // as input.
  srt.close();
  // The maps put the subtitles first and the test picture second. The subtitle track gets no line
  // of its own but still takes number 1, so the video is listed as track 2.
  const QString path =
      fx.Make("texted.mp4", {"-i", srt.fileName(), "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1",
                             "-map", "0", "-map", "1", "-c:s", "mov_text", "-c:v", "mpeg4"});
  const QStringList lines = Lines(Build(path));
  ASSERT_EQ(lines.size(), 7) << lines.join("|").toStdString();
  EXPECT_EQ(lines[4], "Track #2: Video (mp4v)");
}

TEST_F(MovieInfoTextTest, RemovedFileGivesNoText) {
  const QString path = fx.MovH264Aac();
  const MovieRef movie = OpenAsMovie(FolderItem(path));
  ASSERT_TRUE(movie);
  // The movie is opened before the file goes, so the exception has to come from building the text
  // and not from opening.
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_THROW(MovieInfoText::Build(FolderItem(path), *movie), NilObjectException);
}
