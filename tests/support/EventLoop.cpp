/*
 * Drives Qt's event loop by hand from a test, in short rounds, until a condition holds or a time
 * has passed.
 */
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    // Asks once more, since the condition may have come true since the last look.
    if (clock.elapsed() > timeoutMs) return condition();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // processEvents alone does not carry out deleteLater requests made at this level, so they are
    // sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(1);
  }
  return true;
}

void RunEventLoop(int ms) {
  QElapsedTimer clock;
  clock.start();
  // Tests the time at the end, so ms of 0 still gives one full round.
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (ms > 0) QThread::msleep(1);
  } while (clock.elapsed() < ms);
}
