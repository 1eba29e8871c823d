#include "shell/Startup.h"
#include "platform/framework/Faults.h"
#include "platform/framework/Runtime.h"
#include "support/ScriptedDialogs.h"
#include "support/StandardErrorCapture.h"

#include <gtest/gtest.h>

TEST(Startup, AStartUpThatLeavesNoWindowEndsWithAFailure) {
  auto& dialogs = ScriptedDialogs::Install();
  bool open = true;
  EXPECT_EQ(Startup::Run([] { throw NilObjectException("no window"); }, [&] { return !open; }), 1);
  ASSERT_EQ(dialogs.Messages.size(), 1);
  EXPECT_TRUE(dialogs.Messages[0].contains("NilObjectException"));
}

TEST(Startup, AQuitAskedForBeforeTheLoopRunsEndsItAtOnce) {
  ScriptedDialogs::Install();
  EXPECT_EQ(Startup::Run([] { Runtime::Quit(3); }, [] { return false; }), 3);
}

TEST(Startup, AFaultThatEndsTheStartLogsItsOwnTextAndPlace) {
  auto& dialogs = ScriptedDialogs::Install();
  const StandardErrorCapture stderrText;
  EXPECT_EQ(Startup::Run([] { throw NilObjectException("no description for MainWindow"); }, [] { return false; }), 1);
  const QByteArray startLog = stderrText.Text();
  EXPECT_TRUE(startLog.contains("opening the main window: NilObjectException: no description for MainWindow"))
      << startLog.toStdString();
  ASSERT_EQ(dialogs.Messages.size(), 1);
  EXPECT_TRUE(dialogs.Messages[0].startsWith("An exception of class NilObjectException was not handled."));
}
