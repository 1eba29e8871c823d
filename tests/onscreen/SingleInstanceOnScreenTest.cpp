#include "browser/MainWindow.h"
#include "shell/Module1.h"
#include "shell/SingleInstance.h"
#include "support/EventLoop.h"
#include "support/ParentWindow.h"
#include "support/ProgramRuns.h"
#include "support/RealDisplay.h"

#include <QMainWindow>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
struct ListeningHere {
  ~ListeningHere() { SingleInstance::Stop(); }
};

// Starts the program again, as the user would, and waits for it to end.
void startAgain() {
  QProcess second;
  ProgramRuns::Start(second);
  ASSERT_TRUE(ProgramRuns::WaitForEnd(second)) << "the second start kept running";
  EXPECT_EQ(second.exitCode(), 0);
}

bool inFront(const MainWindow& browser) {
  return browser.Native()->isActiveWindow() && RealDisplay::FocusWindow() == browser.Native()->winId();
}
} // namespace

// This process runs the browser as the program does; starting the program again brings its window to
// the front, from behind another window and out of the minimized state.
TEST(SingleInstanceOnScreen, AStartAgainBringsTheRunningBrowserToTheFront) {
  ProgramRuns::StoreNoVersionCheck();
  Module1 = ModuleState();
  MainWindow& browser = MainWindow::Instance();
  ASSERT_TRUE(RealDisplay::WaitForFrame(browser.Native()));
  const ListeningHere listening;
  ASSERT_FALSE(SingleInstance::HandOff([] {
    if (MainWindow* w = MainWindow::Existing()) SingleInstance::ComeForward(*w);
  }));

  ParentWindow& other = ParentWindow::Instance();
  other.Show();
  ASSERT_TRUE(RealDisplay::WaitForFrame(other.Native()));
  ASSERT_TRUE(WaitUntil([&] { return other.Native()->isActiveWindow(); }));
  startAgain();
  EXPECT_TRUE(WaitUntil([&] { return inFront(browser); })) << "from behind another window";

  browser.Native()->showMinimized();
  ASSERT_TRUE(WaitUntil([&] { return browser.Native()->isMinimized() && !browser.Native()->isActiveWindow(); }));
  startAgain();
  EXPECT_TRUE(WaitUntil([&] { return inFront(browser) && !browser.Native()->isMinimized(); })) << "minimized";
  other.Close();
  browser.Close();
  RunEventLoop();
}
