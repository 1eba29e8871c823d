/*
 * Checks a wait that blocks its caller until a given number of pool jobs have called Done. One
 * test shows that the event loop keeps running during the wait; the other shows that a fault
 * handed to Done is thrown by Wait, on the event thread and on a plain thread alike.
 */
#include "platform/framework/WorkerWait.h"
#include "platform/framework/Faults.h"

#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

TEST(WorkerWait, TheEventLoopRunsWhileTheEventThreadWaits) {
  // The job finishes only once a timer of the event thread has run: a plain wait would never end.
  std::atomic<bool> timerRan = false;
  std::atomic<bool> sawTimer = false;
  QTimer::singleShot(0, [&] { timerRan = true; });
  WorkerWait wait(1);
  QThreadPool::globalInstance()->start([&] {
    // The limit lets the job reach Done even if the timer never runs, so a failure shows as a
    // false sawTimer and not as a hang.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!timerRan && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sawTimer = timerRan.load();
    wait.Done();
  });
  wait.Wait();
  EXPECT_TRUE(sawTimer);
}

TEST(WorkerWait, AJobsFaultIsRaisedByTheWaitOnceAllAreDone) {
  for (const bool onEventThread : {true, false}) {
    SCOPED_TRACE(onEventThread ? "event thread" : "other thread");
    std::atomic<int> finished = 0;
    WorkerWait wait(3);
    for (int i = 0; i < 3; ++i) {
      // The index is copied because the loop goes on while jobs run. The rest is captured by
      // reference, which holds because Wait returns only after the third Done.
      QThreadPool::globalInstance()->start([&, i] {
        std::exception_ptr fault;
        try {
          if (i == 1) throw NilObjectException("job 1");
        } catch (...) {
          // An exception cannot cross threads by itself, so it is carried as a pointer; jobs 0 and
          // 2 pass a null one.
          fault = std::current_exception();
        }
        // Counted before Done, so that finished is already 3 when the wait ends.
        ++finished;
        wait.Done(fault);
      });
    }
    bool thrown = false;
    // The catch sits inside the lambda because an exception leaving a std::thread's function would
    // terminate the program.
    auto waitAndCatch = [&] {
      try {
        wait.Wait();
      } catch (const NilObjectException&) {
        thrown = true;
      }
    };
    if (onEventThread)
      waitAndCatch();
    else
      std::thread(waitAndCatch).join();
    EXPECT_TRUE(thrown);
    EXPECT_EQ(finished, 3);
  }
}
