/*
 * A mutex guards the count and the first fault, and a condition variable wakes the waiter; the
 * fault is rethrown only once the count is down to zero.
 */
#include "platform/framework/WorkerWait.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>

void WorkerWait::Done(std::exception_ptr fault) {
  const std::lock_guard<std::mutex> hold(lock_);
  if (fault && !fault_) fault_ = fault;
  --left_;
  changed_.notify_all();
}

void WorkerWait::Wait() {
  const QCoreApplication* app = QCoreApplication::instance();
  const bool eventThread = app && QThread::currentThread() == app->thread();
  std::unique_lock<std::mutex> hold(lock_);
  while (left_ > 0) {
    if (!eventThread) {
      changed_.wait(hold);
      continue;
    }
    if (changed_.wait_for(hold, std::chrono::milliseconds(10), [this] { return left_ <= 0; })) break;
    // Done takes this lock, so holding it while events run would stall the workers.
    hold.unlock();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    hold.lock();
  }
  if (fault_) std::rethrow_exception(fault_);
}
