/*
 * Provides the fixture that playback tests derive from: a fresh global state, generated clips, the
 * full-screen player and synthetic keyboard and mouse input. A test makes clips, puts them in
 * Module1's movie list and opens the player, which finds its movie and position in that same
 * state. Keys sent to the application object feed the held-key state, while typed keys go to one
 * window.
 */
#pragma once

#include "platform/framework/Basics.h"
#include "platform/framework/Keyboard.h"
#include "platform/framework/Screen.h"
#include "platform/media/MpvEngine.h"
#include "playback/FullControlWindow.h"
#include "playback/FullWindow.h"
#include "shell/Module1.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <gtest/gtest.h>

// A movie list of generated files and the full-screen player opened on it as the browser opens it.
class PlaybackTest : public testing::Test {
protected:
  void SetUp() override {
    MpvEnginePool::SetAudioOutput("null");
    // This replaces the whole state, so the settings below have to follow it.
    Module1 = ModuleState();
    Module1.CR = Chr(13);
    Module1.SlideShowIsAuto = true;
    Module1.SlideshowStillDuration = 3;
    dialogs = &ScriptedDialogs::Install();
  }
  void TearDown() override {
    // Held keys are dropped before the windows close, and the event loop runs briefly so that work
    // queued by the closing is done before the engine pool is emptied.
    Keyboard::ReleaseAll();
    Window::CloseAll();
    RunEventLoop(30);
    MpvEnginePool::Clear();
  }

  QString clip(const QString& name, double seconds, const QString& size = "160x120") {
    // With the default size and 2 seconds the source reads
    // testsrc=size=160x120:rate=25:duration=2, which is 50 frames.
    return fixtures.Make(name,
                         {"-f", "lavfi", "-i", QString("testsrc=size=%1:rate=25:duration=%2").arg(size).arg(seconds),
                          "-c:v", "libx264", "-pix_fmt", "yuv420p", "-preset", "ultrafast"});
  }
  void useMovies(const QStringList& paths) {
    // Redim takes the highest index, so two paths need 1. TotalMovies is a separate count and must
    // be set along with the array.
    Module1.MovieFolderitem.Redim(int(paths.size()) - 1);
    for (int i = 0; i < paths.size(); ++i)
      Module1.MovieFolderitem(i) = FolderItem(paths[i]);
    Module1.TotalMovies = int(paths.size());
  }
  FullWindow& open(int movie, int seconds = 0) {
    // Neither Instance nor Show takes a movie, so the index and the position must be in the global
    // state before them.
    Module1.CurrentMovie = movie;
    Module1.CurrentPos = seconds;
    FullWindow& window = FullWindow::Instance();
    window.Show();
    return window;
  }
  // Ticks count from the program's start: tests that set a time so many ticks ago wait until it exists.
  static void waitForTicks(int ticks) {
    // A timeout ends only this helper, not the test that called it.
    ASSERT_TRUE(WaitUntil([&] { return Ticks() > ticks; }, 20000));
  }
  // A closed player may be gone or may still exist marked as closed, and both count.
  static bool closed() { return FullWindow::Existing() == nullptr || FullWindow::Existing()->IsClosed(); }

  // Held keys come through the application's key events, as from the keyboard.
  static void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    // No release follows, so the key stays held until release or the ReleaseAll in TearDown.
    QKeyEvent event(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(qApp, &event);
  }
  static void release(int key) {
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(qApp, &event);
  }
  // A key typed on the player window: press and release.
  static void type(Window& window, int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(window.Native(), &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(window.Native(), &up);
  }
  static void mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons = Qt::LeftButton) {
    // The stamp is static and grows by one per event, so no two mouse events carry the same time,
    // even across tests.
    static quint64 stamp = 1000;
    // In Qt a move is caused by no button, and after a release of the only button none is held, so
    // both cases differ from what the caller passes.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : buttons, Qt::NoModifier);
    event.setTimestamp(++stamp);
    QCoreApplication::sendEvent(widget, &event);
  }
  // The two points may differ, so a test can let go away from where it pressed; no move is sent
  // between them.
  static void click(QWidget* widget, QPoint down, QPoint up) {
    mouse(widget, QEvent::MouseButtonPress, down);
    mouse(widget, QEvent::MouseButtonRelease, up);
  }

  Fixtures fixtures;
  ScriptedDialogs* dialogs = nullptr;
};
