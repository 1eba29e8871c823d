#include "platform/framework/Dialogs.h"
#include "support/EventLoop.h"
#include "support/ParentWindow.h"
#include "support/RealDisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// A window closed by a timer while a real box it parents is up: the box stays up until it is answered
// through the window system, and the window goes only after the box has returned.
TEST(ClosingUnderABox, TheWindowOutlivesTheBoxItParents) {
  ParentWindow& window = ParentWindow::Instance();
  window.Show();
  ASSERT_TRUE(RealDisplay::WaitForFrame(window.Native()));
  ASSERT_TRUE(WaitUntil([&] { return window.Native()->isActiveWindow(); }));
  const QPointer<QMainWindow> native = window.Native();

  InstallDialogs(nullptr);
  bool closedUnderTheBox = false;
  QTimer::singleShot(800, qApp, [&] {
    window.Close();
    closedUnderTheBox = QApplication::activeModalWidget() != nullptr;
  });
  RealDisplay::TypeKeysLater("Return", 2500);
  QElapsedTimer clock;
  clock.start();
  MsgBox("Stays up while its window closes");
  EXPECT_GE(clock.elapsed(), 2000);
  EXPECT_TRUE(closedUnderTheBox);
  EXPECT_TRUE(native) << "deleted while its box still ran";
  RunEventLoop(50);
  EXPECT_FALSE(native);
  EXPECT_EQ(ParentWindow::Existing(), nullptr);
}
} // namespace
