/*
 * Converts Qt's double-click time to ticks, and keeps one flag so that at most one override cursor
 * of its own is on Qt's stack.
 */
#include "platform/desktop/Cursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QStyleHints>

namespace {
bool hidden = false;
}

int GetDoubleClickIntervalMBS() {
  const int ms = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  // Rounds to the nearest tick: 410 ms gives (24600 + 500) / 1000 = 25.
  return (ms * 60 + 500) / 1000;
}

void HideCursorMBS() {
  if (hidden) return;
  hidden = true;
  QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
}

void ShowCursorMBS() {
  if (!hidden) return;
  hidden = false;
  QGuiApplication::restoreOverrideCursor();
}

bool CursorHiddenMBS() { return hidden; }
