#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

class QObject;
class Window;

// A cooperative thread. Its body, Event_Run, is a coroutine that runs on the event thread and gives up
// control only where it awaits: Yield(), WaitUntil(...) or WaitForClose(...). Make threads with
// std::make_shared; once Run, a thread keeps itself alive until its body returns.
class Thread : public std::enable_shared_from_this<Thread> {
public:
  // The coroutine type of a body.
  class Body {
  public:
    struct promise_type {
      Thread* owner = nullptr;
      std::exception_ptr fault;
      Body get_return_object() { return Body(std::coroutine_handle<promise_type>::from_promise(*this)); }
      std::suspend_always initial_suspend() noexcept { return {}; }
      std::suspend_always final_suspend() noexcept { return {}; }
      void return_void() {}
      void unhandled_exception() { fault = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Body(Body&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Body& operator=(Body&& other) noexcept;
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;
    ~Body();

  private:
    friend class Thread;
    explicit Body(Handle handle) : handle_(handle) {}
    Handle handle_;
  };

  Thread();
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts the body on a later turn of the event loop and returns at once; does nothing while the
  // body is still running.
  void Run();
  bool IsRunning() const { return running_; }

  // Resumes on a later turn of the event loop.
  struct YieldAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Body::Handle handle) const;
    void await_resume() const noexcept {}
  };
  static YieldAwaiter Yield() { return {}; }

  // Resumes once condition holds or timeoutMs have passed (negative: no time limit), testing the
  // condition on a slow timer so that the processor sleeps meanwhile. Gives whether the condition held.
  struct ConditionAwaiter {
    std::function<bool()> condition;
    int timeoutMs;
    bool held = false;
    bool await_ready() {
      held = condition();
      return held;
    }
    void await_suspend(Body::Handle handle);
    bool await_resume() const noexcept { return held; }
  };
  static ConditionAwaiter WaitUntil(std::function<bool()> condition, int timeoutMs = -1) {
    return ConditionAwaiter{std::move(condition), timeoutMs};
  }

  // Resumes once the window has closed (at once if it already has).
  struct CloseAwaiter {
    Window* window;
    bool await_ready() const;
    void await_suspend(Body::Handle handle) const;
    void await_resume() const noexcept {}
  };
  static CloseAwaiter WaitForClose(Window& window) { return CloseAwaiter{&window}; }

  // How often a waiting condition is tested.
  static constexpr int ConditionPollMs = 10;

protected:
  virtual Body Event_Run() = 0;

private:
  // Resumes the body on a later turn of the event loop, unless the thread has gone meanwhile.
  void resumeLater(int delayMs = 0);
  void resume();

  std::unique_ptr<QObject> context_; // owns the timers and connections that resume the body
  Body::Handle body_;
  std::shared_ptr<Thread> self_; // held while running
  bool running_ = false;
};
