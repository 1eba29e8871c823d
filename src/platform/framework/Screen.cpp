/*
 * Reads the desktop's screens afresh on each call and returns one's geometry.
 */
#include "platform/framework/Screen.h"

#include <QGuiApplication>
#include <QScreen>

ScreenInfo Screen(int index) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  QScreen* screen = index == 0 ? QGuiApplication::primaryScreen() : nullptr;
  if (index > 0 && index < screens.size()) {
    // The others in the desktop's order, the primary one left out.
    QList<QScreen*> others = screens;
    // With screens A, B and C and B the primary, index 1 gives A and 2 gives C.
    others.removeAll(QGuiApplication::primaryScreen());
    if (index - 1 < others.size()) screen = others[index - 1];
  }
  if (!screen) return {};
  const QRect r = screen->geometry();
  return {r.x(), r.y(), r.width(), r.height()};
}
