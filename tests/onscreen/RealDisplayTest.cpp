#include "support/RealDisplay.h"
#include "platform/framework/Dialogs.h"
#include "support/EventLoop.h"
#include "support/ParentWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <gtest/gtest.h>

// The display itself: a framed, focused window, and a real box that stays up until a key comes through
// the server.
TEST(RealDisplay, FramesFocusesAndAnswersARealBox) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  ParentWindow& window = ParentWindow::Instance();
  window.Show();
  ASSERT_TRUE(RealDisplay::WaitForFrame(window.Native()));
  const QRect frame = RealDisplay::FrameOnScreen(window.Native());
  const QRect client = RealDisplay::ClientOnScreen(window.Native());
  EXPECT_TRUE(frame.contains(client));
  EXPECT_GT(frame.height(), client.height());
  ASSERT_TRUE(WaitUntil([&] { return window.Native()->isActiveWindow(); }));

  InstallDialogs(nullptr);
  RealDisplay::TypeKeysLater("Return", 1500);
  QElapsedTimer clock;
  clock.start();
  MsgBox("Left up for a while");
  EXPECT_GE(clock.elapsed(), 1000);
}
