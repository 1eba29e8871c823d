/*
 * Drives the player by keyboard and checks the movie index, the play state and the messages that
 * follow. Keys arrive in two ways: as events that set the held state, and as direct calls of
 * Event_KeyDown, whose result tells whether the key was handled. The handler heeds a held arrow
 * before the text it is given, so tests press an arrow, call it with some text, then release. The
 * index of the current movie is shared through Module1.
 */
#include "PlaybackHelpers.h"

#include "platform/framework/Dialogs.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {
TEST_F(PlaybackTest, KeysDriveThePlayer) {
  useMovies({clip("a.mp4", 2), clip("b.mp4", 2), clip("c.mp4", 2)});
  FullWindow& w = open(1);
  // With the timer off, the end of a two-second clip cannot move the index between the steps
  // below.
  w.DoneTimer().SetMode(Timer::ModeOff);
  auto key = [&](const QString& text) { return w.Event_KeyDown(text); };

  type(w, Qt::Key_Right, {});
  release(Qt::Key_Right);
  EXPECT_EQ(Module1.CurrentMovie, 2);
  type(w, Qt::Key_Right, {}); // the last: handled, nothing changes
  release(Qt::Key_Right);
  EXPECT_EQ(Module1.CurrentMovie, 2);
  type(w, Qt::Key_Left, {});
  release(Qt::Key_Left);
  EXPECT_EQ(Module1.CurrentMovie, 1);

  // The position must first pass 0.2, or the check below that it fell under 0.2 would hold without
  // any rewind.
  ASSERT_TRUE(WaitUntil([&] { return w.MoviePlayer1().Position() > 0.2; }));
  press(Qt::Key_Up);
  EXPECT_TRUE(key("x"));
  release(Qt::Key_Up);
  EXPECT_LT(w.MoviePlayer1().Position(), 0.2);
  EXPECT_TRUE(w.MoviePlayer1().IsPlaying());

  // The single steps are refused during playback. Once the space has paused, M moves forward a
  // little and n comes back to within 0.05 seconds of the same place.
  EXPECT_FALSE(key("m")); // while playing
  EXPECT_TRUE(key(" "));
  EXPECT_FALSE(w.IsPlaying);
  const double at = w.MoviePlayer1().Position();
  EXPECT_TRUE(key("M"));
  EXPECT_GT(w.MoviePlayer1().Position(), at);
  EXPECT_TRUE(key("n"));
  EXPECT_NEAR(w.MoviePlayer1().Position(), at, 0.05);
  EXPECT_TRUE(key(" "));
  EXPECT_TRUE(w.IsPlaying);

  EXPECT_TRUE(key("i"));
  EXPECT_TRUE(w.DisplayFileName);
  EXPECT_TRUE(key("I"));
  EXPECT_FALSE(w.DisplayFileName);
  // A plain c or w is left unhandled; closing by W needs Control, as the next test shows.
  EXPECT_FALSE(key("c"));
  EXPECT_FALSE(key("w"));
  EXPECT_FALSE(closed());
  EXPECT_TRUE(dialogs->Messages.isEmpty());
}

TEST_F(PlaybackTest, EscapeAndControlWClose) {
  useMovies({clip("a.mp4", 2)});
  for (int route = 0; route < 2; ++route) {
    FullWindow& w = open(0);
    if (route == 0)
      type(w, Qt::Key_Escape, QString(QChar(27)));
    else
      type(w, Qt::Key_W, QString(QChar(0x17)), Qt::ControlModifier);
    EXPECT_TRUE(closed()) << route;
    // Closing takes effect at once, but the window object goes only when events run, and the next
    // round opens a new player.
    RunEventLoop(10);
  }
}

TEST_F(PlaybackTest, AnyKeyTypedWhileTheLeftArrowIsHeldActsAsTheLeftArrow) {
  useMovies({clip("a.mp4", 2), clip("b.mp4", 2), clip("c.mp4", 2)});
  FullWindow& w = open(2);
  press(Qt::Key_Left);
  // The space alone would pause. With the left arrow held it steps from 2 to 1 and playback goes
  // on; after the release the same space pauses.
  EXPECT_TRUE(w.Event_KeyDown(" "));
  EXPECT_EQ(Module1.CurrentMovie, 1);
  EXPECT_TRUE(w.IsPlaying);
  release(Qt::Key_Left);
  EXPECT_TRUE(w.Event_KeyDown(" "));
  EXPECT_FALSE(w.IsPlaying);
}

TEST_F(PlaybackTest, UpArrowOnAFileThatDidNotOpenReportsACorruptMovieAndCloses) {
  useMovies({fixtures.Text()});
  FullWindow& w = open(0);
  press(Qt::Key_Up);
  EXPECT_TRUE(w.Event_KeyDown(QString(QChar(30))));
  release(Qt::Key_Up);
  ASSERT_EQ(dialogs->Messages.size(), 1);
  EXPECT_EQ(
      dialogs->Messages[0],
      "Corrupt Movie\r\rThis movie appears to be corrupt and should not be loaded in Kavindo. This file should be "
      "deleted in the Finder.\r\r(Nilobject in FullWinKeyDown)");
  EXPECT_TRUE(closed());
  RunEventLoop(300);
  EXPECT_EQ(FullWindow::Existing(), nullptr);
}

TEST_F(PlaybackTest, AnIndexOutsideTheListIsReportedAndThePlayerStays) {
  useMovies({clip("a.mp4", 2)});
  Module1.TotalMovies = 2; // one more than the list holds
  // The total of 2 lets the right arrow go on to index 1, while the list ends at index 0, so
  // reading the entry fails and is reported.
  FullWindow& w = open(0);
  press(Qt::Key_Right);
  EXPECT_TRUE(w.Event_KeyDown("x"));
  release(Qt::Key_Right);
  EXPECT_EQ(dialogs->Messages, QStringList({"OutOfBounds in FullWinKeydown"}));
  EXPECT_FALSE(closed());
}

// A key let go while a modal message is up never reaches the player: the message must not leave it
// held, or the next player takes every key for it.
TEST_F(PlaybackTest, AKeyHeldWhenAMessageComesUpIsNotHeldAfterIt) {
  useMovies({fixtures.Text(), clip("a.mp4", 2)});
  FullWindow& w = open(0);
  QWindow* player = w.Native()->windowHandle();
  ASSERT_NE(player, nullptr);
  // Without the scripted dialogs a real modal box comes up; they are put back once it has closed.
  InstallDialogs(nullptr);
  bool releasedBehindTheBox = false;
  QTimer user;
  // The key press below returns only after the box is closed, so the release and the Return must
  // come from a timer that fires while the box is up. It repeats until the box has a visible
  // window to send keys to.
  QObject::connect(&user, &QTimer::timeout, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box || !box->windowHandle() || !box->isVisible()) return;
    user.stop();
    QTest::keyRelease(player, Qt::Key_Up);
    releasedBehindTheBox = true;
    QTest::keyClick(box->windowHandle(), Qt::Key_Return);
  });
  user.start(20);
  QTest::keyPress(player, Qt::Key_Up);
  ScriptedDialogs::Install();
  ASSERT_TRUE(releasedBehindTheBox);
  ASSERT_TRUE(WaitUntil([] { return FullWindow::Existing() == nullptr; }));
  EXPECT_FALSE(Keyboard::AsyncKeyDown(126));

  FullWindow& next = open(1);
  // Were the up arrow still held, Escape would be taken for it and this player would stay open.
  QTest::keyClick(next.Native()->windowHandle(), Qt::Key_Escape);
  EXPECT_TRUE(closed()) << "Escape after the message";
}

TEST_F(PlaybackTest, AKeyHeldWhenTheFocusGoesToAnotherWindowIsNotHeldAfterIt) {
  useMovies({clip("a.mp4", 2)});
  FullWindow& w = open(0);
  w.DoneTimer().SetMode(Timer::ModeOff);
  ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == w.Native()->windowHandle(); }));
  QTest::keyPress(w.Native()->windowHandle(), Qt::Key_C);
  // Code 8 is the C key. It must be seen as held here, or the last check would prove nothing about
  // the change of focus.
  ASSERT_TRUE(Keyboard::AsyncKeyDown(8));
  QWidget other;
  other.resize(100, 100);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  other.activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == other.windowHandle(); }));
  EXPECT_FALSE(Keyboard::AsyncKeyDown(8));
}
} // namespace
