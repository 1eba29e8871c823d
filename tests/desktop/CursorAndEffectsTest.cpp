/*
 * Checks the cursor and window helpers against Qt's own state, where the override cursor belongs
 * to the whole application and so has to be put back at the end of a test.
 */
#include "platform/desktop/Cursor.h"
#include "platform/desktop/WindowEffects.h"
#include "support/EventLoop.h"
#include "support/ParentWindow.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMainWindow>
#include <QStyleHints>
#include <gtest/gtest.h>

namespace {
TEST(DesktopHelpers, DoubleClickIntervalIsTheDesktopsInTicks) {
  const int ms = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  EXPECT_GT(GetDoubleClickIntervalMBS(), 0);
  // A tick is a sixtieth of a second: 400 ms gives 400 * 60 / 1000 = 24. The tolerance allows
  // rounding to whole ticks.
  EXPECT_NEAR(GetDoubleClickIntervalMBS(), ms * 60.0 / 1000.0, 0.5);
}

TEST(DesktopHelpers, HidingAndShowingTheCursorIsNotCounted) {
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  HideCursorMBS();
  // Qt stacks override cursors, so a helper that pushed one per call would leave one behind after
  // the single Show below.
  HideCursorMBS();
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
  EXPECT_TRUE(CursorHiddenMBS());
  ShowCursorMBS();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // A Show with nothing hidden leaves somebody else's cursor alone.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  ShowCursorMBS();
  EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
  QGuiApplication::restoreOverrideCursor();
}

TEST(DesktopHelpers, TransparencyAndFadeOnAWindow) {
  ParentWindow& w = ParentWindow::Instance();
  SetTransparencyMBS(w, 128);
  EXPECT_NEAR(w.Native()->windowOpacity(), 0.5, 0.01);
  // The scale runs against opacity: 0 is opaque, 128 about half.
  SetTransparencyMBS(w, 0);
  EXPECT_NEAR(w.Native()->windowOpacity(), 1.0, 0.01);
  // Set again so that the last check can tell a restored 0.5 from a reset to opaque.
  SetTransparencyMBS(w, 128);

  QElapsedTimer clock;
  clock.start();
  TransitionWindowMBS(w, w, WindowTransition::EffectFade, WindowTransition::ActionHide);
  w.Hide();
  EXPECT_LT(clock.elapsed(), 500);
  RunEventLoop(10);
  // The window keeps its own transparency for the next showing.
  EXPECT_NEAR(w.Native()->windowOpacity(), 0.5, 0.01);
}
} // namespace
