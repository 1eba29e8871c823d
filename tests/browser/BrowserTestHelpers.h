/*
 * Gives the browser tests synthetic clicks and typing, folders of movie copies and a count of
 * progress windows opened. Key events go straight to the given widget through sendEvent, so they
 * have been handled when the helper returns.
 */
#pragma once

#include "GridHelpers.h"
#include "browser/ProgressWindowSimple.h"
#include "support/Fixtures.h"
#include "support/Input.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

inline void Click(QWidget* widget) { ClickAt(widget, widget->rect().center()); }

inline void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &release);
}
inline void Type(QWidget* widget, const QString& text) {
  // Qt's key codes for Latin letters are their uppercase values, so "a" is sent as Qt::Key_A with
  // the text "a". Capitals carry no Shift modifier.
  for (const QChar c : text)
    PressKey(widget, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// A folder under the test home holding count copies of one movie.
inline QString MovieFolder(const QString& name, const QString& movie, int count) {
  const QString dir = TestEnvironment::Home() + "/Movies/" + name;
  CopyMovie(movie, dir, Numbered(count));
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
  // The observer holds this object's address, so it must be cleared before the counter goes away.
  ~ProgressOpenings() { Window::SetBeforeOpenObserver(nullptr); }
  int count = 0;
};
