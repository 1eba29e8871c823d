#include "platform/framework/Window.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {
// Ends a modal loop once its window has closed (hidden first, then marked closed).
class CloseWatcher : public QObject {
public:
  CloseWatcher(Window& window, QEventLoop& loop) : window_(window.Native()), owner_(&window), loop_(loop) {
    window.Native()->installEventFilter(this);
  }
  void Check() {
    if (!window_ || owner_->IsClosed()) loop_.quit();
  }

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // The filter sees the event before the window does, so the check waits for a later loop turn.
    // A window that is hidden but not closed keeps the loop running.
    if (event->type() == QEvent::Hide || event->type() == QEvent::Close)
      QTimer::singleShot(0, &loop_, [this] { Check(); });
    return false;
  }

private:
  QPointer<QMainWindow> window_;
  Window* owner_;
  QEventLoop& loop_;
};
} // namespace

void Window::ShowModalWithin(Window& parent) {
  if (closed_) return;
  // The parent may be closed meanwhile; it stays in memory until the caller has its answer.
  BusyScope keepParent(parent);
  BusyScope keepSelf(*this);
  QEventLoop loop;
  CloseWatcher watcher(*this, loop);
  ShowWithin(parent);
  watcher.Check();
  // A quit issued before exec is lost, so an already closed window must not enter the loop.
  if (!closed_) loop.exec(QEventLoop::DialogExec);
}

void Window::ShowFullScreen() {
  // A fixed size would keep the window manager from giving it the screen.
  Native()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    Native()->winId();
    Native()->windowHandle()->setScreen(screen);
    Native()->setGeometry(screen->geometry());
  }
  Native()->showFullScreen();
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) Native()->raise();
}

void Window::WatchMouse() {
  watchMouse_ = true;
  Native()->setMouseTracking(true);
  for (QWidget* child : Native()->findChildren<QWidget*>())
    child->setMouseTracking(true);
}
