#pragma once

#include <sys/types.h>

class QWidget;

// Holds the test display's window manager (see RealDisplay) still, as a busy machine does: what it would
// answer the program waits until the pause ends. Ended by Resume or at the end of the scope.
class WindowManagerPause {
public:
  // Waits, without running the program's event loop, until the manager has mapped the window, then holds
  // the manager: its answer to the mapping lies unread in the program's queue, and every later request
  // waits for the manager.
  explicit WindowManagerPause(const QWidget* mappedWindow);
  ~WindowManagerPause();
  WindowManagerPause(const WindowManagerPause&) = delete;
  WindowManagerPause& operator=(const WindowManagerPause&) = delete;
  void Resume();

private:
  pid_t manager_ = 0;
};
