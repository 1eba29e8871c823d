/*
 * Runs coroutine bodies as cooperative threads and checks how they share the event loop with the
 * test. Each script receives its thread object, writes to its log and gives up control at every
 * co_await; the test then turns the loop until the thread has finished and compares the log.
 * Shared ownership matters, because a running thread must outlive the last pointer its creator
 * held.
 */
#include "platform/framework/Thread.h"
#include "platform/framework/Faults.h"
#include "platform/framework/Window.h"
#include "support/EventLoop.h"
#include "support/ScriptedDialogs.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
class ScriptThread : public Thread {
public:
  // The script gets the thread as an argument, so a free coroutine function can reach its log and
  // flag.
  explicit ScriptThread(std::function<Body(ScriptThread&)> script) : script_(std::move(script)) {}
  QStringList log;
  bool flag = false;

protected:
  Body Event_Run() override { return script_(*this); }

private:
  std::function<Body(ScriptThread&)> script_;
};

Thread::Body Yielding(ScriptThread& t) {
  for (int i = 0; i < 3; ++i) {
    t.log << "step" + QString::number(i);
    co_await Thread::Yield();
  }
}

Thread::Body Waiting(ScriptThread& t) {
  // The awaited value tells the two endings apart: true when the condition held, false when the
  // time ran out first.
  const bool held = co_await Thread::WaitUntil([&t] { return t.flag; }, 2000);
  t.log << (held ? "held" : "timed out");
  const bool never = co_await Thread::WaitUntil([] { return false; }, 50);
  t.log << (never ? "held" : "timed out");
}

Thread::Body Failing(ScriptThread& t) {
  co_await Thread::Yield();
  t.log << "before";
  throw NilObjectException("lost");
}
} // namespace

TEST(Thread, RunReturnsAtOnceAndTheBodyInterleavesWithTheEventLoop) {
  auto thread = std::make_shared<ScriptThread>(Yielding);
  thread->Run();
  // The script logs before its first Yield, so an empty log shows that Run itself executes none of
  // the body.
  EXPECT_TRUE(thread->log.isEmpty());
  EXPECT_TRUE(thread->IsRunning());
  thread->Run(); // already running: no second body
  EXPECT_TRUE(WaitUntil([&] { return !thread->IsRunning(); }));
  EXPECT_EQ(thread->log, QStringList({"step0", "step1", "step2"}));
}

TEST(Thread, WaitsForAConditionOrItsTimeOut) {
  auto thread = std::make_shared<ScriptThread>(Waiting);
  thread->Run();
  // The flag is still false and the limit of 2000 is far off, so the thread must still be waiting
  // after this.
  RunEventLoop(60);
  EXPECT_TRUE(thread->log.isEmpty());
  thread->flag = true;
  EXPECT_TRUE(WaitUntil([&] { return !thread->IsRunning(); }));
  EXPECT_EQ(thread->log, QStringList({"held", "timed out"}));
}

TEST(Thread, KeepsItselfAliveAndReportsAFaultThatEscapesItsBody) {
  // A weak pointer does not keep the thread alive. Once the block below has dropped the only
  // shared pointer here, it stays valid only while the thread holds itself, and it expires after
  // the fault has ended the body.
  std::weak_ptr<ScriptThread> weak;
  {
    auto thread = std::make_shared<ScriptThread>(Failing);
    weak = thread;
    thread->Run();
  }
  ASSERT_FALSE(weak.expired());
  EXPECT_TRUE(WaitUntil([&] { return weak.expired(); }));
  const QStringList messages = ScriptedDialogs::Current().Messages;
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("An exception of class NilObjectException was not handled."));
}
