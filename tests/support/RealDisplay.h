#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// A display of the test process's own: Xvfb with the openbox window manager, so that windows are placed,
// framed, focused and activated as on a desktop, and message boxes run their own event loop for real.
namespace RealDisplay {
// Starts the server and the window manager and points DISPLAY and QT_QPA_PLATFORM at them; before the
// application is made. Aborts when either cannot start.
void Start(int width = 1600, int height = 1000);
// Ends both; after the application is gone.
void Stop();

// Runs an X tool (xdotool, xprop, xwininfo) to its end and returns what it printed.
QString Tool(const QString& program, const QStringList& arguments);
// Keys typed through the window system into whatever window has the focus ("Return", "ctrl+u", "space").
void TypeKeys(const QString& keys);
// The same, from a process of its own, so it also reaches a box that a nested event loop runs.
void TypeKeysLater(const QString& keys, int afterMs);
// The X window that has the input focus.
unsigned long FocusWindow();
// A top-level widget's frame as the window manager placed it, in screen pixels: the client's place
// from the server plus the frame extents the manager announces.
QRect FrameOnScreen(const QWidget* topLevel);
// The client area as the server has it.
QRect ClientOnScreen(const QWidget* topLevel);
// The window's WM_NORMAL_HINTS as xprop prints them.
QString NormalHints(const QWidget* topLevel);
// The actions the window manager offers for the window (_NET_WM_ALLOWED_ACTIONS), as xprop prints them.
QString AllowedActions(const QWidget* topLevel);
// Waits until the window manager has mapped and framed the window.
bool WaitForFrame(const QWidget* topLevel, int timeoutMs = 5000);
} // namespace RealDisplay
