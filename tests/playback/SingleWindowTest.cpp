/*
 * Checks the window that shows one movie: how its size follows the movie and the screen, how keys
 * and its timer drive it, and what it reports when a movie cannot be shown. Opening takes the
 * index from Module1.CurrentMovie; stepping changes that index and goes through DisplayNewSingle,
 * which loads the movie, sizes the window and fills the information field. Timer1_Action turns
 * held keys into a play rate. Module1.SingleWindowIsOpen tells whether the window has closed.
 */
#include "playback/SingleWindow.h"
#include "playback/PlaybackHelpers.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {
class SingleWindowTest : public PlaybackTest {
protected:
  // Opened on the 1600 x 1000 screen at the desktop's origin: the offscreen platform nudges a window left
  // of x = 0 right by its frame at every change of its geometry.
  SingleWindow& openSingle(int movie) {
    Module1.CurrentMovie = movie;
    Module1.CurrentPos = 0;
    QScreen* origin = QGuiApplication::screenAt(QPoint(0, 0));
    // The observer moves the window before it opens, so it is on the right screen by the time it
    // takes the movie's size. It is removed straight after, or it would move later windows too.
    Window::SetBeforeOpenObserver([origin](Window& opening) {
      if (origin) opening.Native()->move(origin->geometry().center() - QPoint(150, 200));
    });
    SingleWindow& w = SingleWindow::Instance();
    Window::SetBeforeOpenObserver(nullptr);
    w.Show();
    return w;
  }
};
} // namespace

TEST_F(SingleWindowTest, TakesEachMoviesSizeInPlaceWithTheFieldUnderTheBar) {
  useMovies({clip("wide.mp4", 1, "640x360"), clip("small.mp4", 1, "320x240")});
  SingleWindow& w = openSingle(0);
  EXPECT_TRUE(Module1.SingleWindowIsOpen);
  EXPECT_TRUE(w.IsPlaying);
  EXPECT_EQ(w.Width(), 640);
  // The picture's 360 plus a strip of 75 for the bar and the field; the smaller movie gives 240 +
  // 75 = 315 in the same way.
  EXPECT_EQ(w.Height(), 435);
  EXPECT_EQ(w.EditField1().Top(), 360 + MoviePlayer::ControllerHeight);
  EXPECT_EQ(w.EditField1().Height(), 75 - MoviePlayer::ControllerHeight);
  EXPECT_TRUE(w.EditField1().Text().contains("wide.mp4"));
  const int left = w.Left(), top = w.Top();
  w.MovieForward();
  EXPECT_EQ(Module1.CurrentMovie, 1);
  EXPECT_EQ(w.Width(), 320);
  EXPECT_EQ(w.Height(), 315);
  // The size changes around a fixed top left corner, so stepping does not make the window wander.
  EXPECT_EQ(w.Left(), left);
  EXPECT_EQ(w.Top(), top);
  w.MovieForward(); // the last movie: no wrap
  EXPECT_EQ(Module1.CurrentMovie, 1);
}

TEST_F(SingleWindowTest, KeysPauseStepAndCloseAndTheTimerShuttlesOnlyWhilePlaying) {
  useMovies({clip("a.mp4", 2), clip("b.mp4", 2)});
  SingleWindow& w = openSingle(0);
  // The handler returns false even for the space and Escape, on which it acts, so its effect is
  // read from the state and not from the result.
  EXPECT_FALSE(w.Event_KeyDown(" "));
  EXPECT_FALSE(w.IsPlaying);
  press(Qt::Key_V);
  w.Timer1_Action();
  EXPECT_EQ(w.MoviePlayer1().Rate(), 1) << "V held while paused changes nothing";
  w.Event_KeyDown(" ");
  EXPECT_TRUE(w.IsPlaying);
  w.Timer1_Action();
  EXPECT_EQ(w.MoviePlayer1().Rate(), 3);
  // V is still held from above, so now all three shuttle keys are down and the rate must be that
  // of C.
  press(Qt::Key_C);
  press(Qt::Key_B);
  w.Timer1_Action();
  EXPECT_EQ(w.MoviePlayer1().Rate(), -2) << "C wins";
  Keyboard::ReleaseAll();
  w.Timer1_Action();
  EXPECT_EQ(w.MoviePlayer1().Rate(), 1);

  press(Qt::Key_Right);
  w.Event_KeyDown("x");
  release(Qt::Key_Right);
  EXPECT_EQ(Module1.CurrentMovie, 1);
  press(Qt::Key_Left);
  // The held arrow acts whatever the text is. The first call steps from 1 to 0 and the second
  // finds no movie before it.
  w.Event_KeyDown("x");
  w.Event_KeyDown("x");
  release(Qt::Key_Left);
  EXPECT_EQ(Module1.CurrentMovie, 0) << "no step before the first movie";

  EXPECT_FALSE(w.Event_KeyDown(QString(QChar(27))));
  EXPECT_FALSE(Module1.SingleWindowIsOpen);
}

TEST_F(SingleWindowTest, AFileThatDoesNotOpenAndAShorterListAreReported) {
  const QString good = clip("good.mp4", 1, "320x240");
  useMovies({good, fixtures.Text("bad.mov")});
  SingleWindow& w = openSingle(0);
  Module1.CurrentMovie = 1;
  // The index is set directly, so this call alone has to meet the file that does not open.
  w.DisplayNewSingle();
  ASSERT_EQ(dialogs->Messages.size(), 1);
  EXPECT_TRUE(dialogs->Messages[0].endsWith("(Nilobject in SingleWindow DisplayNewSingle)"));
  EXPECT_TRUE(dialogs->Messages[0].startsWith("Corrupt Movie" + Module1.CR + Module1.CR));
  // A failed load leaves the former movie's text and size in place: 320 wide and 240 + 75 = 315
  // high.
  EXPECT_TRUE(w.EditField1().Text().contains("good.mp4"));
  EXPECT_EQ(w.Width(), 320);
  EXPECT_EQ(w.Height(), 315);

  // The list shrinks while the window is open: an upper bound of 0 leaves one entry, and index 4
  // lies beyond it. The step must end in a message, not in an escaping exception.
  Module1.MovieFolderitem.Redim(0);
  Module1.TotalMovies = 1;
  Module1.CurrentMovie = 4;
  w.MovieForward();
  EXPECT_EQ(dialogs->Messages.back(), "OutOfBounds in SingleWindow DisplayNewSingle");
}

// The keys reach the window wherever the focus is: as the window opens, and after a click into the
// information field (which the user may do to select and copy its text).
TEST_F(SingleWindowTest, KeysTypedOnTheWindowReachItWhateverControlHasTheFocus) {
  useMovies({clip("a.mp4", 2), clip("b.mp4", 2)});
  for (const bool clickedIntoTheField : {false, true}) {
    SCOPED_TRACE(clickedIntoTheField ? "after a click into the field" : "as opened");
    SingleWindow& w = openSingle(0);
    QWindow* window = w.Native()->windowHandle();
    // Without the focus on this window, the checks of the focus widget below would say nothing
    // about its field.
    ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == window; }));
    auto* field = static_cast<QPlainTextEdit*>(w.EditField1().Widget());
    const QString text = w.EditField1().Text();
    if (clickedIntoTheField) {
      // A text edit takes its mouse events through its viewport, so the click goes there and not
      // to the field itself.
      QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
      ASSERT_EQ(QApplication::focusWidget(), field);
    } else {
      EXPECT_NE(QApplication::focusWidget(), field) << "the field takes the focus only from a click";
    }

    // The key goes to the window and not to a widget, so Qt picks the receiver by focus, as it
    // does for a real keyboard.
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_FALSE(w.IsPlaying);
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(w.IsPlaying);
    QTest::keyClick(window, Qt::Key_Right);
    EXPECT_EQ(Module1.CurrentMovie, 1);
    QTest::keyClick(window, Qt::Key_Left);
    EXPECT_EQ(Module1.CurrentMovie, 0);
    // The space must have paused and resumed without being typed into the field.
    EXPECT_EQ(w.EditField1().Text(), text);
    if (clickedIntoTheField) {
      // Copying from the field still works there.
      QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
      // Lengths are compared because selectedText gives paragraph separators in place of line
      // breaks, so the two strings could differ while the whole text is selected.
      EXPECT_EQ(field->textCursor().selectedText().size(), text.size());
      QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    } else {
      QTest::keyClick(window, Qt::Key_Escape);
    }
    EXPECT_FALSE(Module1.SingleWindowIsOpen);
    RunEventLoop(30);
  }
}

// A movie smaller than the window's least size of 64 x 64 is shown larger with its shape kept, not
// stretched into a square.
TEST_F(SingleWindowTest, AMovieSmallerThanTheLeastSizeIsEnlargedKeepingItsShape) {
  const auto tiny = [&](const QString& name, const QString& size) {
    // The yuv444p format keeps colour at full resolution, so odd sizes such as 9x1 can be encoded;
    // yuv420p needs even ones.
    return fixtures.Make(name, {"-f", "lavfi", "-i", QString("testsrc=size=%1:rate=25:duration=1").arg(size), "-c:v",
                                "libx264", "-pix_fmt", "yuv444p", "-preset", "ultrafast"});
  };
  useMovies({tiny("line.mp4", "9x1"), tiny("upright.mp4", "3x5"), tiny("square.mp4", "16x16")});
  SingleWindow& w = openSingle(0);
  struct Case {
    int movie, width, height; // the picture's size in the window
  };
  // The shorter side grows to 64 and the other by the same factor: 9x1 times 64 is 576x64, 3x5
  // becomes 64 x 106.7, rounded to 107, and 16x16 times 4 is 64x64.
  for (const Case& c : {Case{0, 576, 64}, Case{1, 64, 107}, Case{2, 64, 64}}) {
    SCOPED_TRACE(c.movie);
    if (Module1.CurrentMovie != c.movie) w.MovieForward();
    ASSERT_EQ(Module1.CurrentMovie, c.movie);
    EXPECT_EQ(w.Width(), c.width);
    EXPECT_EQ(w.Height() - SingleWindow::InfoStrip, c.height);
    // The player is measured apart from the window, since a window of the right size could still
    // hold a picture of the wrong one.
    EXPECT_EQ(w.MoviePlayer1().Width(), c.width);
    EXPECT_EQ(w.MoviePlayer1().Height() - MoviePlayer::ControllerHeight, c.height);
  }
}

// The window, frame and controls included, lies wholly on its screen's available area; a movie larger
// than that is shown smaller with its shape kept, one that fits at its own size.
TEST_F(SingleWindowTest, TheWindowFitsItsScreenKeepingTheMoviesShape) {
  useMovies({clip("small.mp4", 1, "640x360"), clip("large.mp4", 1, "1920x1080"), clip("tall.mp4", 1, "480x1600")});
  QScreen* origin = QGuiApplication::screenAt(QPoint(0, 0));
  ASSERT_NE(origin, nullptr);
  // Starts with the movie larger than the screen, so the very first sizing has to shrink it.
  SingleWindow& w = openSingle(1);
  QWindow* window = w.Native()->windowHandle();
  ASSERT_TRUE(WaitUntil([&] { return window->isExposed(); }));
  struct Step {
    int movie, width, height; // the movie's size
    bool fits;
  };
  // The order goes back and forth so that a movie that fits comes after a shrunken one: it must
  // return to its own size and not inherit the reduced one.
  for (const Step& step : {Step{1, 1920, 1080, false}, Step{0, 640, 360, true}, Step{1, 1920, 1080, false},
                           Step{2, 480, 1600, false}, Step{0, 640, 360, true}}) {
    SCOPED_TRACE(step.movie);
    // No two of the three movies are more than two steps apart. The guard ends the loop if a key
    // has no effect, and the assertion below then reports it.
    for (int guard = 0; guard < 3 && Module1.CurrentMovie != step.movie; ++guard)
      QTest::keyClick(window, step.movie < Module1.CurrentMovie ? Qt::Key_Left : Qt::Key_Right);
    ASSERT_EQ(Module1.CurrentMovie, step.movie);
    RunEventLoop(30);
    const QRect frame = window->frameGeometry();
    const QRect area = window->screen()->availableGeometry();
    EXPECT_EQ(window->screen(), origin);
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
                                      << " on " << area.width() << "x" << area.height();
    const int pictureHeight = w.Height() - SingleWindow::InfoStrip;
    if (step.fits) {
      EXPECT_EQ(w.Width(), step.width);
      EXPECT_EQ(w.Height(), step.height + SingleWindow::InfoStrip);
    } else {
      // The shape is compared as width over height, 1.78 for the large movie and 0.3 for the tall
      // one, with a tolerance because sides are whole pixels.
      EXPECT_NEAR(double(w.Width()) / pictureHeight, double(step.width) / step.height, 0.01);
    }
    EXPECT_EQ(window->width(), w.Width()) << "the window as wide as its content";
    EXPECT_EQ(w.EditField1().Top() + w.EditField1().Height(), w.Height()) << "the field at the bottom";
  }
}
