#include "platform/framework/Thread.h"

#include "platform/framework/Faults.h"
#include "platform/framework/Runtime.h"
#include "platform/framework/Window.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QObject>
#include <QTimer>

Thread::Body& Thread::Body::operator=(Body&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

Thread::Body::~Body() {
  if (handle_) handle_.destroy();
}

Thread::Thread() : context_(std::make_unique<QObject>()) {}

Thread::~Thread() {
  // Timers and connections go first, so nothing resumes a frame being destroyed.
  context_.reset();
  if (body_) body_.destroy();
}

void Thread::Run() {
  if (running_) return;
  std::shared_ptr<Thread> self = weak_from_this().lock();
  if (!self) throw RuntimeException("a thread must be made with std::make_shared to run");
  Body body = Event_Run();
  body_ = body.handle_;
  body.handle_ = nullptr;
  body_.promise().owner = this;
  self_ = std::move(self);
  running_ = true;
  resumeLater();
}

void Thread::resumeLater(int delayMs) {
  std::weak_ptr<Thread> weak = weak_from_this();
  QTimer::singleShot(delayMs, context_.get(), [weak] {
    if (std::shared_ptr<Thread> thread = weak.lock()) thread->resume();
  });
}

void Thread::resume() {
  if (!body_ || body_.done()) return;
  body_.resume();
  if (!body_.done()) return;
  std::exception_ptr fault = body_.promise().fault;
  body_.destroy();
  body_ = nullptr;
  running_ = false;
  // The last reference may be this one: let it go only on the way out.
  std::shared_ptr<Thread> keep = std::move(self_);
  if (fault) {
    try {
      std::rethrow_exception(fault);
    } catch (const std::exception& error) {
      Runtime::ReportUnhandledFault(error, "a thread's body");
    } catch (...) {
      Runtime::ReportUnhandledFault(RuntimeException("unknown fault"), "a thread's body");
    }
  }
}

void Thread::YieldAwaiter::await_suspend(Body::Handle handle) const { handle.promise().owner->resumeLater(); }

void Thread::ConditionAwaiter::await_suspend(Body::Handle handle) {
  Thread* thread = handle.promise().owner;
  auto* poll = new QTimer(thread->context_.get());
  poll->setInterval(ConditionPollMs);
  QElapsedTimer clock;
  clock.start();
  // The awaiter lives in the suspended frame until the body resumes, so it may be written from here.
  QObject::connect(poll, &QTimer::timeout, poll, [this, thread, poll, clock] {
    held = condition();
    if (!held && (timeoutMs < 0 || clock.elapsed() < timeoutMs)) return;
    poll->stop();
    poll->deleteLater();
    thread->resumeLater();
  });
  poll->start();
}

bool Thread::CloseAwaiter::await_ready() const { return window->IsClosed(); }

void Thread::CloseAwaiter::await_suspend(Body::Handle handle) const {
  Thread* thread = handle.promise().owner;
  // The native window is destroyed with the window; resume after that, never inside it.
  QObject::connect(window->Native(), &QObject::destroyed, thread->context_.get(), [thread] { thread->resumeLater(); });
}
