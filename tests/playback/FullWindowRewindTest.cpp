#include "PlaybackHelpers.h"
#include "platform/media/PosterService.h"

#include <QImage>

namespace {
enum class Shade { Black, Red, Blue, Other };

Shade shadeAtCentre(QWidget* widget) {
  const QImage image = widget->grab().toImage();
  const QColor c = image.pixelColor(image.rect().center());
  if (c.red() < 40 && c.green() < 40 && c.blue() < 40) return Shade::Black;
  if (c.red() > 150 && c.green() < 80 && c.blue() < 80) return Shade::Red;
  if (c.blue() > 150 && c.red() < 80 && c.green() < 80) return Shade::Blue;
  return Shade::Other;
}

// A held C that runs back past the start of a movie goes on from the end of the one before: that end
// is the first picture shown, never the previous movie's first frame.
TEST_F(PlaybackTest, RewindingIntoThePreviousMovieShowsItsEndFirst) {
  const QString redThenBlue = fixtures.Make(
      "a.mp4", {"-f", "lavfi", "-i", "color=c=red:size=160x120:rate=25:duration=1", "-f", "lavfi", "-i",
                "color=c=blue:size=160x120:rate=25:duration=1", "-filter_complex", "[0:v][1:v]concat=n=2:v=1:a=0",
                "-c:v", "libx264", "-pix_fmt", "yuv420p", "-preset", "ultrafast"});
  useMovies({redThenBlue, clip("b.mp4", 5)});
  // As after the browser's page showed it, the previous movie's poster is at hand.
  ASSERT_TRUE(PosterService::Get(Module1.MovieFolderitem(0)));

  FullWindow& w = open(1);
  w.DoneTimer().SetMode(Timer::ModeOff);
  ASSERT_TRUE(WaitUntil([&] { return w.MoviePlayer1().Position() > 0.1; }, 30000));
  press(Qt::Key_C);
  w.DoneTimer_Action();
  ASSERT_TRUE(WaitUntil([&] { return w.MoviePlayer1().Position() == 0; }, 30000));
  w.DoneTimer_Action();
  ASSERT_EQ(Module1.CurrentMovie, 0);

  // Until the engine draws, the player may show nothing (black, or the window behind it under load);
  // the first movie picture must be the end.
  QWidget* picture = w.MoviePlayer1().Widget();
  Shade first = Shade::Other;
  ASSERT_TRUE(WaitUntil(
      [&] {
        first = shadeAtCentre(picture);
        return first == Shade::Red || first == Shade::Blue;
      },
      10000));
  EXPECT_EQ(first, Shade::Blue);
}
} // namespace
