/*
 * Checks how the runtime ends a program, saves for the session and reports faults. The signal test
 * runs this same program again as a child that blocks, and ends it from outside. The others call
 * the runtime directly, with counters, a real event loop and scripted dialogs to show the result.
 */
#include "platform/framework/Runtime.h"
#include "platform/framework/Faults.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

namespace {
// Run as a child by the test below: the event loop never gets control back.
TEST(Runtime, BlockedChild) {
  // An ordinary run of the tests would hang here without this check.
  if (!qEnvironmentVariableIsSet("KAVINDO_TEST_BLOCKED_CHILD")) GTEST_SKIP() << "only run as a child";
  std::puts("blocked");
  // Output to a pipe is buffered, so without the flush the parent would wait in vain for the word.
  std::fflush(stdout);
  // pause returns after a handled signal, and the loop goes straight back to blocking.
  for (;;)
    ::pause();
}

TEST(Runtime, ASecondTerminationSignalEndsABlockedProgramAtOnce) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("KAVINDO_TEST_BLOCKED_CHILD", "1");
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Runtime.BlockedChild"});
  ASSERT_TRUE(child.waitForStarted());
  QByteArray said;
  // Output may arrive in pieces and has the test framework's own lines in it, so it is gathered
  // until the word appears, the child ends or 30 seconds pass without any.
  while (!said.contains("blocked") && child.waitForReadyRead(30000))
    said += child.readAll();
  ASSERT_TRUE(said.contains("blocked")) << said.toStdString();
  // Two different signals, so the second is never merged into the first.
  ::kill(pid_t(child.processId()), SIGTERM);
  ::kill(pid_t(child.processId()), SIGINT);
  ASSERT_TRUE(child.waitForFinished(30000)) << "the program ignored both signals";
  // CrashExit means that a signal ended the child; an ordinary exit with a code would not count.
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
}

TEST(Runtime, TheSessionsSaveRequestSavesAndTheProgramGoesOn) {
  int saves = 0;
  Runtime::SetSessionSaveHandler([&] { ++saves; });
  Runtime::SaveForSession();
  // The handler holds a reference to the local counter, so it has to be taken out before the test
  // returns.
  Runtime::SetSessionSaveHandler(nullptr);
  EXPECT_EQ(saves, 1);
  EXPECT_FALSE(Runtime::QuitRequested());
  // Anything else asking the application to quit goes through the one quit.
  QTimer::singleShot(0, [] { QCoreApplication::quit(); });
  EXPECT_EQ(Runtime::exec(), 0);
  EXPECT_TRUE(Runtime::QuitRequested());
}
void Guarded(const std::function<void()>& body) {
  try {
    body();
  } catch (const RuntimeException&) {
    Runtime::ReportFaultIn("Test Handler");
  }
}

TEST(ReportFaultIn, NamesTheTwoFaultsAndTheHandlerAndLetsOthersThrough) {
  auto& dialogs = ScriptedDialogs::Install();
  Guarded([] { throw NilObjectException("no file"); });
  Guarded([] { throw OutOfBoundsException("index 7"); });
  Guarded([] {});
  EXPECT_EQ(dialogs.Messages, QStringList({"NilObject in Test Handler", "OutOfBounds in Test Handler"}));
  // ReportFaultIn passes on a RuntimeException it has no message for. The logic_error below is not
  // one, so Guarded's catch does not take it at all.
  EXPECT_THROW(Guarded([] { throw RuntimeException("other"); }), RuntimeException);
  EXPECT_THROW(Guarded([] { throw std::logic_error("not ours"); }), std::logic_error);
  EXPECT_EQ(dialogs.Messages.size(), 2);
}
} // namespace
