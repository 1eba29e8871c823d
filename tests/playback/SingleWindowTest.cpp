/*
 * Tests the window that shows one movie at its own size with a text field under the controller
 * bar. The current movie's index lives in Module1, so stepping changes it there and the window
 * loads from it. Tests call the key and timer handlers directly, after setting the held keys
 * through the application's key events, because the handlers read that state too.
 */
#include "playback/SingleWindow.h"
#include "playback/PlaybackHelpers.h"

namespace {
class SingleWindowTest : public PlaybackTest {
protected:
  SingleWindow& openSingle(int movie) {
    Module1.CurrentMovie = movie;
    Module1.CurrentPos = 0;
    SingleWindow& w = SingleWindow::Instance();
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
  // The window is 75 taller than the picture: 360 gives 435 here and 240 gives 315 below. The
  // controller bar and the text field share those 75.
  EXPECT_EQ(w.Height(), 435);
  EXPECT_EQ(w.EditField1().Top(), 360 + MoviePlayer::ControllerHeight);
  EXPECT_EQ(w.EditField1().Height(), 75 - MoviePlayer::ControllerHeight);
  EXPECT_TRUE(w.EditField1().Text().contains("wide.mp4"));
  // The position is noted before the step, since a new size must not move the window.
  const int left = w.Left(), top = w.Top();
  w.MovieForward();
  EXPECT_EQ(Module1.CurrentMovie, 1);
  EXPECT_EQ(w.Width(), 320);
  EXPECT_EQ(w.Height(), 315);
  EXPECT_EQ(w.Left(), left);
  EXPECT_EQ(w.Top(), top);
  w.MovieForward(); // the last movie: no wrap
  EXPECT_EQ(Module1.CurrentMovie, 1);
}

TEST_F(SingleWindowTest, KeysPauseStepAndCloseAndTheTimerShuttlesOnlyWhilePlaying) {
  useMovies({clip("a.mp4", 2), clip("b.mp4", 2)});
  SingleWindow& w = openSingle(0);
  // A space switches between playing and paused, and the handler returns false although it acted
  // on the key.
  EXPECT_FALSE(w.Event_KeyDown(" "));
  EXPECT_FALSE(w.IsPlaying);
  press(Qt::Key_V);
  w.Timer1_Action();
  EXPECT_EQ(w.MoviePlayer1().Rate(), 1) << "V held while paused changes nothing";
  w.Event_KeyDown(" ");
  EXPECT_TRUE(w.IsPlaying);
  w.Timer1_Action();
  EXPECT_EQ(w.MoviePlayer1().Rate(), 3);
  press(Qt::Key_C);
  press(Qt::Key_B);
  // V, C and B are all held by now. V alone gave 3, and C has to win although it was pressed
  // neither first nor last.
  w.Timer1_Action();
  EXPECT_EQ(w.MoviePlayer1().Rate(), -2) << "C wins";
  Keyboard::ReleaseAll();
  w.Timer1_Action();
  EXPECT_EQ(w.MoviePlayer1().Rate(), 1);

  // The arrow is read from the held-key state, so the key passed to the handler can be an
  // unrelated x.
  press(Qt::Key_Right);
  w.Event_KeyDown("x");
  release(Qt::Key_Right);
  EXPECT_EQ(Module1.CurrentMovie, 1);
  press(Qt::Key_Left);
  w.Event_KeyDown("x");
  // The first call went from movie 1 to 0, and this one has nowhere further to go.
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
  // The index is moved by hand and the display asked for directly, so the second file fails to
  // load in a window that already shows the first.
  Module1.CurrentMovie = 1;
  w.DisplayNewSingle();
  ASSERT_EQ(dialogs->Messages.size(), 1);
  EXPECT_TRUE(dialogs->Messages[0].endsWith("(Nilobject in SingleWindow DisplayNewSingle)"));
  EXPECT_TRUE(dialogs->Messages[0].startsWith("Corrupt Movie" + Module1.CR + Module1.CR));
  // The failed load leaves the text and size of the movie shown before.
  EXPECT_TRUE(w.EditField1().Text().contains("good.mp4"));
  EXPECT_EQ(w.Width(), 320);
  EXPECT_EQ(w.Height(), 315);

  // One movie stays at index 0 while the current index is set to 4, as when the list shrinks under
  // an open window. The step must end in a message instead of reading past the array.
  Module1.MovieFolderitem.Redim(0);
  Module1.TotalMovies = 1;
  Module1.CurrentMovie = 4;
  w.MovieForward();
  EXPECT_EQ(dialogs->Messages.back(), "OutOfBounds in SingleWindow DisplayNewSingle");
}
