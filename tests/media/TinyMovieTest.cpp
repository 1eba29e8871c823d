/*
 * Makes tiny test movies with ffmpeg's synthetic sources and sends them through poster decoding,
 * live playback and export. The first three tests walk one shared table, with makeTiny building
 * the file for a row and label naming it in failure traces. The last test makes its own narrow
 * white movies, exports them with a preset and measures brightness in a decoded frame of the
 * result. Playback and conversion finish in their own time, so those tests wait on a painted-frame
 * count or a finished flag before they look at anything.
 */
#include "PresetTexts.h"
#include "platform/framework/Window.h"
#include "platform/media/MediaFile.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/MpvEngine.h"
#include "platform/media/QTMovieExporterMBS.h"
#include "support/ConvertOnce.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/MediaProbe.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Movies a few pixels wide, in the pixel formats decoders give: the scaler writes whole blocks, so
// these are the sizes where a destination of the exact size overflows.
struct TinyCase {
  int width, height;
  const char* pixelFormat;
  const char* codec;
  // Also picks the container, as ffmpeg chooses its muxer from the output name's ending.
  const char* extension;
};

// The libx264 rows keep to even sides because that encoder refuses odd ones in yuv420p; the odd
// sizes go through ffv1 or rawvideo instead.
const TinyCase TinyCases[] = {
    {2, 2, "yuv420p", "libx264", "mp4"},  {4, 4, "yuv420p", "libx264", "mp4"},  {8, 8, "yuv420p", "libx264", "mp4"},
    {1, 1, "yuv420p", "ffv1", "mkv"},     {3, 3, "yuv420p", "ffv1", "mkv"},     {5, 7, "yuv420p", "ffv1", "mkv"},
    {1, 1, "gray", "ffv1", "mkv"},        {7, 3, "gray", "ffv1", "mkv"},        {1, 1, "yuv444p", "rawvideo", "nut"},
    {3, 5, "yuv444p", "rawvideo", "nut"}, {2, 2, "yuv422p", "rawvideo", "nut"}, {1, 1, "rgb24", "rawvideo", "nut"},
    {5, 7, "rgb24", "rawvideo", "nut"},   {3, 3, "bgr0", "rawvideo", "nut"},    {9, 1, "rgba", "rawvideo", "nut"},
    {1, 9, "pal8", "rawvideo", "nut"},    {4, 4, "mpeg4", "mpeg4", "avi"},
};

QString makeTiny(Fixtures& fx, const TinyCase& c) {
  const QString size = QString("%1x%2").arg(c.width).arg(c.height);
  // Size, format and extension together differ for each row, so no case overwrites another's file:
  // 1x1 gives tiny-1x1-gray.mkv and tiny-1x1-yuv420p.mkv. A new row that differs in codec alone
  // would collide.
  const QString name = QString("tiny-%1-%2.%3").arg(size, c.pixelFormat, c.extension);
  QStringList args = {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=25", "-t", "1", "-c:v", c.codec};
  // The MPEG-4 case is named by its codec; it stores its default format.
  if (QString(c.pixelFormat) != "mpeg4") args += {"-pix_fmt", c.pixelFormat};
  return fx.Make(name, args);
}

std::string label(const TinyCase& c) {
  return std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.pixelFormat + " " + c.codec;
}

TEST(TinyMovie, PosterHasTheMoviesSizeForEverySizeAndFormat) {
  Fixtures fx;
  for (const TinyCase& c : TinyCases) {
    SCOPED_TRACE(label(c));
    const QString path = makeTiny(fx, c);
    const PictureRef poster = PosterService::Get(FolderItem(path));
    ASSERT_NE(poster, nullptr);
    EXPECT_EQ(poster->Width(), c.width);
    EXPECT_EQ(poster->Height(), c.height);
    // Here the size is passed in, while the poster above has to find it from the file.
    const QImage still = MediaFile::DecodePoster(path, c.width, c.height);
    EXPECT_EQ(still.size(), QSize(c.width, c.height));
  }
}

// A cell of the browser and the full-screen player are movie players; a larger one scales the
// picture up.
class TinyPlayerWindow : public WindowOf<TinyPlayerWindow> {
public:
  static QString ClassName() { return "TinyPlayerWindow"; }
  MoviePlayer& Cell() const { return Ctl<MoviePlayer>("Cell"); }
  MoviePlayer& Large() const { return Ctl<MoviePlayer>("Large"); }

protected:
  QJsonObject Description(const QString&) const override {
    return QJsonDocument::fromJson(R"({
      "title": "Tiny", "width": 500, "height": 340,
      "controls": [
        {"name": "Cell", "class": "MoviePlayer", "left": 4, "top": 4, "width": 64, "height": 64, "controller": false},
        {"name": "Large", "class": "MoviePlayer", "left": 80, "top": 4, "width": 400, "height": 316}
      ]})")
        .object();
  }

private:
  // The constructor is private, so WindowOf needs this friendship to create the window.
  friend class WindowOf<TinyPlayerWindow>;
  TinyPlayerWindow() = default;
};

TEST(TinyMovie, PlaysInACellAndInALargePlayer) {
  MpvEnginePool::SetAudioOutput("null");
  Fixtures fx;
  for (const TinyCase& c : TinyCases) {
    SCOPED_TRACE(label(c));
    const QString path = makeTiny(fx, c);
    for (MoviePlayer* player : {&TinyPlayerWindow::Instance().Cell(), &TinyPlayerWindow::Instance().Large()}) {
      MovieRef movie = OpenAsMovie(FolderItem(path));
      ASSERT_NE(movie, nullptr);
      player->SetMovie(movie);
      // Both players are reused from row to row, so the wait compares with the count just before
      // Play, not with zero.
      const int painted = player->FramesPainted();
      player->Play();
      EXPECT_TRUE(WaitUntil([&] { return player->FramesPainted() > painted; }, 10000));
      // Paints the widget once more while the movie is loaded; the picture is dropped, as getting
      // through the painting is the check.
      player->Widget()->grab();
      player->Stop();
      player->SetMovie(nullptr);
    }
  }
  TinyPlayerWindow::CloseAll();
  RunEventLoop(20);
  MpvEnginePool::Clear();
}

TEST(TinyMovie, ExportsForEverySizeAndFormat) {
  Fixtures fx;
  QTMovieExporterMBS exporter;
  ASSERT_TRUE(exporter.OpenExporter("MooV", "appl"));
  for (const TinyCase& c : TinyCases) {
    SCOPED_TRACE(label(c));
    const QString out = fx.Path(QString("out-%1x%2-%3.mov").arg(c.width).arg(c.height).arg(c.pixelFormat));
    auto thread = std::make_shared<ConvertOnce>(exporter, OpenAsMovie(FolderItem(makeTiny(fx, c))), FolderItem(out));
    thread->Run();
    ASSERT_TRUE(WaitUntil([&] { return thread->finished; }, 120000));
    EXPECT_TRUE(thread->result);
    const ProbedMovie written = ProbeMovie(out);
    EXPECT_EQ(written.videoCodec, "h264");
    // A lower bound, not equality: 4:2:0 encoding needs even sides, so a 5x7 source may come out
    // larger, but must not be cropped.
    EXPECT_GE(written.width, c.width);
    EXPECT_GE(written.height, c.height);
  }
}

// Fitted into a wider frame, a narrow picture stands between black bars that the scaler's blocks
// must not paint over.
TEST(TinyMovie, NarrowPictureLeavesTheBarsBesideItBlack) {
  Fixtures fx;
  QTMovieExporterMBS exporter;
  ASSERT_TRUE(exporter.OpenExporter("mpg4", "appl"));
  exporter.SetSettings(PresetText("iPod320x240Min"));
  ASSERT_EQ(exporter.Lasterror(), 0);
  // Each size is limited by height when fitted into 320x240: 6x120 doubles to 12x240, 2x240 stays
  // as it is, and 10x60 grows four times to 40x240.
  for (const char* size : {"6x120", "2x240", "10x60"}) {
    for (const char* format : {"yuv420p", "rgb24", "gray", "yuv444p", "bgr0"}) {
      SCOPED_TRACE(std::string(size) + " " + format);
      const QString source = fx.Make(QString("narrow-%1-%2.nut").arg(size, format),
                                     {"-f", "lavfi", "-i", QString("color=white:size=%1:rate=25").arg(size), "-t", "1",
                                      "-c:v", "rawvideo", "-pix_fmt", format});
      const QString out = fx.Path(QString("narrow-%1-%2.mp4").arg(size, format));
      auto thread = std::make_shared<ConvertOnce>(exporter, OpenAsMovie(FolderItem(source)), FolderItem(out));
      thread->Run();
      ASSERT_TRUE(WaitUntil([&] { return thread->finished; }, 120000));
      ASSERT_TRUE(thread->result);
      // The 4096s act as an upper bound; the frame is expected at its own 320x240.
      const QImage written = MediaFile::DecodePoster(out, 4096, 4096);
      ASSERT_EQ(written.size(), QSize(320, 240));
      // The white picture sits in the middle; the bars are black from a few pixels beside it on.
      int left = -1, right = -1;
      // Scans the middle row for the first and last bright column. If none is bright both stay -1,
      // which the check on left catches.
      for (int x = 0; x < written.width(); ++x)
        if (qGray(written.pixel(x, 120)) > 128) {
          if (left < 0) left = x;
          right = x;
        }
      ASSERT_GE(left, 0);
      // The widest picture, 40 columns, gives a difference of 39.
      EXPECT_LT(right - left, 40);
      // Samples every eighth row from 8 to 224. The four-pixel margin allows for soft edges, and
      // the limit of 40 for compression noise in the black. A 40-wide picture centred at columns
      // 140 to 179 has its bars checked up to 135 and from 184.
      for (int y = 8; y < 232; y += 8)
        for (int x = 0; x < written.width(); ++x)
          if (x < left - 4 || x > right + 4) {
            EXPECT_LT(qGray(written.pixel(x, y)), 40) << x << "," << y;
          }
    }
  }
}

} // namespace
