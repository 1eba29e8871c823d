#include "platform/desktop/WindowEffects.h"

#include "platform/framework/Window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace {
constexpr int FadeMs = 160;
constexpr int FadeSteps = 8;

bool displayCanFade() { return QGuiApplication::platformName() == QLatin1String("xcb"); }
} // namespace

void SetTransparencyMBS(Window& window, int level) {
  level = std::clamp(level, 0, 255);
  window.Native()->setWindowOpacity(double(255 - level) / 255.0);
}

void TransitionWindowMBS(Window& window, Window& parent, int effect, int action) {
  (void)parent;
  if (effect != WindowTransition::EffectFade || action != WindowTransition::ActionHide) return;
  QMainWindow* native = window.Native();
  if (!displayCanFade() || !native->isVisible()) return;
  const double start = native->windowOpacity();
  QElapsedTimer clock;
  clock.start();
  for (int step = 1; step <= FadeSteps && clock.elapsed() < FadeMs; ++step) {
    native->setWindowOpacity(start * (1.0 - double(step) / FadeSteps));
    // Lets the display take each step; input waits until the fade is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
    QThread::msleep(FadeMs / FadeSteps);
  }
  // The caller hides the window right after; its transparency comes back once that has happened.
  QPointer<QMainWindow> guard(native);
  QTimer::singleShot(0, native, [guard, start] {
    if (guard) guard->setWindowOpacity(start);
  });
}
