#pragma once

#include "GridHelpers.h"
#include "browser/ProgressWindowSimple.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

// A press and release of a mouse button at a point of the widget, as the user gives them.
inline void ClickAt(QWidget* widget, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
  const QPointF at(p);
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}
inline void Click(QWidget* widget) { ClickAt(widget, widget->rect().center()); }

inline void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &release);
}
inline void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text)
    PressKey(widget, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// A folder under the test home holding count copies of one movie.
inline QString MovieFolder(const QString& name, const QString& movie, int count) {
  const QString dir = TestEnvironment::Home() + "/Movies/" + name;
  QDir().mkpath(dir);
  for (int i = 0; i < count; ++i) {
    const QString path = QString("%1/m%2.mov").arg(dir).arg(i, 3, 10, QChar('0'));
    if (!QFile::exists(path)) {
      EXPECT_TRUE(QFile::copy(movie, path));
    }
  }
  return dir;
}

// Counts how often the loading progress window opens while it lives.
class ProgressOpenings {
public:
  ProgressOpenings() {
    Window::SetBeforeOpenObserver([this](Window& w) {
      if (dynamic_cast<ProgressWindowSimple*>(&w)) ++count;
    });
  }
  ~ProgressOpenings() { Window::SetBeforeOpenObserver(nullptr); }
  int count = 0;
};
