/*
 * Holds one screen saver inhibition at a time, requested and given back by asynchronous bus calls.
 * Begin and End change the shared state at once, while the reply to Begin may arrive at any later
 * moment and must check that state before using it. When the bus is missing or the request fails,
 * UpdateSystemActivity takes over by resetting the X screen saver.
 */
#include "platform/desktop/KeepAwake.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <xcb/xcb.h>

namespace {
const QString Service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString Path = QStringLiteral("/org/freedesktop/ScreenSaver");

bool active = false;
bool fallback = false;
unsigned cookie = 0;
int generation = 0;
int resets = 0;

bool haveSessionBus() {
  // Without an address Qt would try to start a bus of its own: that may wait, so it is never tried.
  return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && QDBusConnection::sessionBus().isConnected();
}

QDBusMessage call(const QString& method) { return QDBusMessage::createMethodCall(Service, Path, Service, method); }

void release(unsigned held) {
  if (held == 0 || !haveSessionBus()) return;
  QDBusMessage message = call(QStringLiteral("UnInhibit"));
  message << held;
  QDBusConnection::sessionBus().asyncCall(message, KeepAwake::ReplyTimeoutMs);
}

void resetXScreenSaver() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  xcb_force_screen_saver(x11->connection(), XCB_SCREEN_SAVER_RESET);
  xcb_flush(x11->connection());
  ++resets;
}
} // namespace

namespace KeepAwake {
void Begin() {
  if (active) return;
  active = true;
  fallback = false;
  // Numbers this request so that its reply can be matched: after Begin, End, Begin, the first
  // reply carries 1 while generation is 2, so its cookie is released and not stored.
  const int mine = ++generation;
  if (!haveSessionBus()) {
    fallback = true;
    return;
  }
  QDBusMessage message = call(QStringLiteral("Inhibit"));
  message << QStringLiteral("Kavindo") << QStringLiteral("Playing a movie full screen");
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message, ReplyTimeoutMs));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [mine](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<unsigned> reply = *w;
    const bool current = active && mine == generation;
    if (reply.isError()) {
      // An error that arrives after End, or for an earlier Begin, must not switch the present
      // state to the fallback.
      if (current) fallback = true;
      return;
    }
    if (current)
      cookie = reply.value();
    else
      release(reply.value()); // the player closed before the answer came
  });
}

void End() {
  if (!active) return;
  active = false;
  fallback = false;
  // If the reply is still on its way the cookie is 0 and nothing is sent here; the reply handler
  // then finds active false and releases it.
  release(cookie);
  cookie = 0;
}

bool Active() { return active; }
unsigned Cookie() { return cookie; }
bool UsingFallback() { return fallback; }
int FallbackResets() { return resets; }
} // namespace KeepAwake

void UpdateSystemActivity(int activityType) {
  (void)activityType;
  if (active && fallback) resetXScreenSaver();
}
