#include "platform/framework/Runtime.h"
#include "platform/framework/Faults.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {
void Guarded(const std::function<void()>& body) {
  try {
    body();
  } catch (const RuntimeException&) {
    Runtime::ReportFaultIn("Test Handler");
  }
}
} // namespace

TEST(ReportFaultIn, NamesTheTwoFaultsAndTheHandlerAndLetsOthersThrough) {
  auto& dialogs = ScriptedDialogs::Install();
  Guarded([] { throw NilObjectException("no file"); });
  Guarded([] { throw OutOfBoundsException("index 7"); });
  Guarded([] {});
  EXPECT_EQ(dialogs.Messages, QStringList({"NilObject in Test Handler", "OutOfBounds in Test Handler"}));
  EXPECT_THROW(Guarded([] { throw RuntimeException("other"); }), RuntimeException);
  EXPECT_THROW(Guarded([] { throw std::logic_error("not ours"); }), std::logic_error);
  EXPECT_EQ(dialogs.Messages.size(), 2);
}
