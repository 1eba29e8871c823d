#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>

// Counts jobs given to worker threads down. The event thread waits for them with the event loop still
// running (throttled, as YieldToEventLoop), so Cancel, repaints and timers go on; any other thread simply
// waits. A job's fault is kept and raised again by the wait, on the waiting thread.
class WorkerWait {
public:
  explicit WorkerWait(std::ptrdiff_t jobs) : left_(jobs) {}
  WorkerWait(const WorkerWait&) = delete;
  WorkerWait& operator=(const WorkerWait&) = delete;

  // Called by each job once it is done; with its fault when it ended by one.
  void Done(std::exception_ptr fault = nullptr);
  void Wait();

private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::ptrdiff_t left_;
  std::exception_ptr fault_;
};
