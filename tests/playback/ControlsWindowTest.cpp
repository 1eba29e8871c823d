/*
 * Checks the window that lists the full screen keys: its rows, the check box that OK copies into
 * Module1.HideControlsWindow, and its modal showing. A plain parent window stands in for the one
 * that shows it, and placement is measured against the screen that parent is on. Tests that show
 * it modally queue their input on a timer first, because the showing call returns only after the
 * window is dismissed.
 */
#include "playback/ControlsWindow.h"
#include "PlaybackHelpers.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {
class Parent : public WindowOf<Parent> {
public:
  static QString ClassName() { return "Parent"; }

protected:
  QJsonObject Description(const QString&) const override {
    return QJsonObject{{"title", "Parent"}, {"width", 400}, {"height", 300}};
  }

private:
  friend class WindowOf<Parent>;
  Parent() = default;
};

TEST_F(PlaybackTest, KeyHelpListsTheKeysUnderItsHeadings) {
  ControlsWindow& w = ControlsWindow::Instance();
  ColumnListBox& list = w.ListBox1();
  EXPECT_EQ(w.Title(), "FullScreen Controls");
  ASSERT_EQ(list.ColumnCount(), 2);
  EXPECT_TRUE(list.HasHeading());
  EXPECT_EQ(list.Heading(0), "Key");
  EXPECT_EQ(list.Heading(1), "Command");
  EXPECT_EQ(list.ColumnWidth(0), 85);
  EXPECT_EQ(list.ColumnWidth(1), 200);
  const QStringList keys = {"ESC", "",  "SpaceBar", "Next Arrow", "Last Arrow", "Up Arrow", "",
                            "C",   "V", "B",        "N",          "M",          "",         "I"};
  // Paired with keys by index, so a row added to one list needs its partner at the same place in
  // the other; the count check below compares only keys.
  const QStringList commands = {"Close",         "",           "Pause/Play", "Next Movie",   "Last Movie",
                                "Restart Movie", "",           "Rewind",     "Fast Forward", "Fast Fast Forward",
                                "Last Frame",    "Next Frame", "",           "Info Display"};
  ASSERT_EQ(list.ListCount(), keys.size());
  for (int row = 0; row < keys.size(); ++row) {
    EXPECT_EQ(list.Cell(row, 0), keys[row]) << row;
    EXPECT_EQ(list.Cell(row, 1), commands[row]) << row;
  }
  EXPECT_FALSE(w.CheckBox1().Value());
  // Columns are numbered 0 and 1, so 2 is the first index out of range.
  EXPECT_THROW(list.Cell(0, 2), OutOfBoundsException);
}

// The box is checked in both rounds and the stored flag starts false, so the flag shows which way
// of closing wrote it.
TEST_F(PlaybackTest, KeyHelpOkStoresTheBoxTheCloseBoxDoesNot) {
  for (bool ok : {false, true}) {
    Module1.HideControlsWindow = false;
    ControlsWindow& w = ControlsWindow::Instance();
    w.CheckBox1().SetValue(true);
    if (ok)
      w.PushButton1().Push();
    else
      w.Native()->close();
    EXPECT_EQ(Module1.HideControlsWindow, ok);
    // The instance is looked up only after the event loop has run, which gives the closed window
    // time to go.
    RunEventLoop(10);
    EXPECT_EQ(ControlsWindow::Existing(), nullptr);
  }
  // A new showing starts unchecked; OK then stores False.
  Module1.HideControlsWindow = true;
  ControlsWindow::Instance().PushButton1().Push();
  EXPECT_FALSE(Module1.HideControlsWindow);
}

TEST_F(PlaybackTest, KeyHelpReturnPressesOkAndTheModalShowingWaitsForIt) {
  Parent& parent = Parent::Instance();
  ControlsWindow& w = ControlsWindow::Instance();
  w.CheckBox1().SetValue(true);
  bool typed = false;
  // Queued before the modal call, whose event loop then delivers the key; typed being true
  // afterwards proves that the call waited.
  QTimer::singleShot(50, [&] {
    type(w, Qt::Key_Return, "\r");
    typed = true;
  });
  w.ShowModalWithin(parent);
  EXPECT_TRUE(typed);
  EXPECT_TRUE(Module1.HideControlsWindow);
  RunEventLoop(10);
  EXPECT_EQ(ControlsWindow::Existing(), nullptr);
}

// Needs at least two screens. The parent stands on the second screen first and on the primary one
// next, so a window that kept to one fixed screen would fail one of the cases.
TEST_F(PlaybackTest, KeyHelpOpensCentredOnTheScreenOfTheWindowThatShowsIt) {
  ASSERT_GE(QGuiApplication::screens().size(), 2);
  QScreen* second = nullptr;
  for (QScreen* screen : QGuiApplication::screens())
    if (screen != QGuiApplication::primaryScreen()) second = screen;
  ASSERT_NE(second, nullptr);
  // Each case: where the showing window stands, and the screen it stands on.
  const std::vector<std::pair<QPoint, QScreen*>> cases = {
      {second->availableGeometry().topLeft() + QPoint(40, 60), second},
      {QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(30, 30),
       QGuiApplication::primaryScreen()},
  };
  for (const auto& [at, screen] : cases) {
    SCOPED_TRACE(screen->name().toStdString());
    Parent& parent = Parent::Instance();
    parent.Native()->move(at);
    parent.Show();
    // The screen must have caught up with the move before the key help is opened, as its placement
    // is compared with that screen.
    ASSERT_TRUE(WaitUntil([&] { return parent.Native()->windowHandle()->screen() == screen; }));
    ControlsWindow& w = ControlsWindow::Instance();
    QRect frame, area;
    QScreen* shownOn = nullptr;
    // Measured while the window is up, then OK is pressed from the same callback so that
    // ShowModalWithin can return.
    QTimer::singleShot(50, [&] {
      QWindow* window = w.Native()->windowHandle();
      frame = window->frameGeometry();
      shownOn = window->screen();
      area = screen->availableGeometry();
      w.PushButton1().Push();
    });
    w.ShowModalWithin(parent);
    EXPECT_EQ(shownOn, screen);
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y();
    // Within the frame's width: the offscreen platform nudges a window left of x = 0 right by its frame.
    const int slack = frame.width() - w.Native()->width();
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), slack) << frame.x() << "," << frame.y();
    EXPECT_LE(std::abs(frame.center().y() - area.center().y()), slack) << frame.x() << "," << frame.y();
    parent.Close();
    RunEventLoop(10);
  }
}
} // namespace
