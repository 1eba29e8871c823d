#include "platform/framework/Keyboard.h"

#include "platform/framework/Window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QWindow>
#include <tuple>

namespace {
// Codes outside the table give 0, which AsyncKeyDown takes as a key that is not held. Code 36 is
// the main Return key only: Qt reports the keypad's Enter as Key_Enter, which is a different entry
// in the held set.
int qtKeyOf(int code) {
  switch (code) {
  case 8: return Qt::Key_C;
  case 9: return Qt::Key_V;
  case 11: return Qt::Key_B;
  case 36: return Qt::Key_Return;
  case 49: return Qt::Key_Space;
  case 53: return Qt::Key_Escape;
  case 123: return Qt::Key_Left;
  case 124: return Qt::Key_Right;
  case 125: return Qt::Key_Down;
  case 126: return Qt::Key_Up;
  default: return 0;
  }
}

// Keys by key, not scan code, so a key pressed with Shift is released as the same key.
class InputWatcher : public QObject {
public:
  QSet<int> held;
  bool control = false;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: keyEvent(static_cast<QKeyEvent*>(event)); break;
    case QEvent::ApplicationStateChange:
      // A key let go in another program never reaches us.
      if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive)
        Keyboard::ReleaseAll();
      break;
    case QEvent::WindowBlocked:
      // A modal window takes the keys: a key let go meanwhile never reaches the window it was pressed on.
      Keyboard::ReleaseAll();
      break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Enter:
    case QEvent::Leave:
      if (watched->isWidgetType()) mouseEvent(static_cast<QWidget*>(watched), event);
      break;
    default: break;
    }
    return false;
  }

private:
  // Auto-repeat can deliver release and press pairs while a key stays down. Its releases are
  // skipped, so a poll between the two still finds the key held.
  void keyEvent(QKeyEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    if (event->key() == Qt::Key_Control)
      control = press;
    else if (event->key() != 0 && !(event->isAutoRepeat() && !press)) {
      if (press)
        held.insert(event->key());
      else
        held.remove(event->key());
    }
    // Any other key's event also carries the modifiers, so a Control press or release that was
    // missed is corrected at the next key.
    if (event->key() != Qt::Key_Control) control = event->modifiers() & Qt::ControlModifier;
  }

  void mouseEvent(QWidget* widget, QEvent* event) {
    Window* window = Window::FromWidget(widget);
    if (!window || !window->WatchesMouse() || window->IsClosed()) return;
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
      // Only the window's own surface: moving onto one of its controls stays inside.
      if (widget != window->Native()) return;
      if (event->type() == QEvent::Enter)
        window->Event_MouseEnter();
      else
        window->Event_MouseExit();
      return;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    // An event a control ignored comes again to its parents: raise it once.
    const auto key = std::make_tuple(int(event->type()), mouse->globalPosition().toPoint(), mouse->timestamp(),
                                     int(mouse->buttons()), int(mouse->button()));
    // The key joins type, global position, timestamp and buttons, so two real clicks at one spot
    // still differ by their time. The window is compared too, and its QPointer becomes null when
    // the widget is destroyed.
    if (lastWindow_ == window->Native() && key == last_) return;
    // Stored before the handler runs, so an event loop started inside the handler already compares
    // against this event.
    last_ = key;
    lastWindow_ = window->Native();
    // Positions are relative to the window's content, whichever child got the event: a press at
    // (5, 5) in a control placed at (20, 30) of the content arrives as (25, 35).
    dispatch(window, event->type(), window->Content()->mapFromGlobal(mouse->globalPosition().toPoint()));
  }

  static void dispatch(Window* window, QEvent::Type type, const QPoint& at) {
    if (type == QEvent::MouseMove)
      window->Event_MouseMove(at.x(), at.y());
    else if (type == QEvent::MouseButtonPress)
      window->Event_MouseDown(at.x(), at.y());
    else
      window->Event_MouseUp(at.x(), at.y());
  }

  std::tuple<int, QPoint, quint64, int, int> last_;
  QPointer<QWidget> lastWindow_;
};

InputWatcher* watcher = nullptr;
} // namespace

namespace Keyboard {
bool AsyncKeyDown(int code) {
  const int key = qtKeyOf(code);
  return key != 0 && watcher && watcher->held.contains(key);
}

bool AsyncCommandKey() { return watcher && watcher->control; }

void Install() {
  if (watcher || !qApp) return;
  watcher = new InputWatcher;
  watcher->setParent(qApp);
  qApp->installEventFilter(watcher);
  // A key let go after the focus has moved on goes to the other window, or to another program.
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, watcher, [] { Keyboard::ReleaseAll(); });
}

void ReleaseAll() {
  if (!watcher) return;
  watcher->held.clear();
  watcher->control = false;
}
} // namespace Keyboard

QString KeyEventText(QKeyEvent* event, bool letterWithControl) {
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter: return QString(QChar(13));
  case Qt::Key_Backspace: return QString(QChar(8));
  case Qt::Key_Delete: return QString(QChar(127));
  case Qt::Key_Escape: return QString(QChar(27));
  case Qt::Key_Tab: return QString(QChar(9));
  case Qt::Key_Left: return QString(QChar(28));
  case Qt::Key_Right: return QString(QChar(29));
  case Qt::Key_Up: return QString(QChar(30));
  case Qt::Key_Down: return QString(QChar(31));
  default: break;
  }
  // With Control the text is a control character (Ctrl+W is 0x17): take the letter from the key.
  if (letterWithControl && (event->modifiers() & Qt::ControlModifier) && event->key() >= Qt::Key_A &&
      event->key() <= Qt::Key_Z) {
    // For Ctrl+Shift+W the key lies 22 after Key_A, which gives 'w', and Shift then makes it 'W'.
    const QChar letter(char16_t(u'a' + (event->key() - Qt::Key_A)));
    return (event->modifiers() & Qt::ShiftModifier) ? QString(letter.toUpper()) : QString(letter);
  }
  return event->text();
}
