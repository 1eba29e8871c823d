#pragma once

#include <QCursor>
#include <QList>
#include <QRect>
#include <QUrl>
#include <functional>
#include <optional>

class Window;

// A drag of a file out of a window, to whatever takes a list of file addresses (a file manager's
// folder). The taker copies or moves; the source learns nothing of where the file went.
class DragItem {
public:
  enum class Operation { Copy, Move };
  // What the drag ended with, as the taker reported it.
  enum class Outcome { None, Copied, Moved, Linked };

  // The outline dragged is the rectangle, in the window's content pixels.
  DragItem(Window& window, int left, int top, int width, int height);

  void SetFile(const QUrl& url) { urls_ = {url}; }
  const QList<QUrl>& URLs() const { return urls_; }
  void SetOperation(Operation operation) { operation_ = operation; }
  Operation OfferedOperation() const { return operation_; }
  void SetMouseCursor(std::optional<QCursor> cursor) { cursor_ = std::move(cursor); }
  const std::optional<QCursor>& MouseCursor() const { return cursor_; }

  // Runs the drag until the drop or until the user gives up; modal.
  Outcome Drag();

  // Tests run the drag through runner in place of the platform's (null restores it).
  static void SetRunner(std::function<Outcome(const DragItem&)> runner);

private:
  Window& window_;
  QRect bounds_;
  QList<QUrl> urls_;
  Operation operation_ = Operation::Copy;
  std::optional<QCursor> cursor_;
};
