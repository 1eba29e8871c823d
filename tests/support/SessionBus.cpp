/*
 * Keeps one dbus-daemon per process, started on demand, and hands out the address it prints on its
 * first line.
 */
#include "support/SessionBus.h"

#include <QProcess>
#include <QtGlobal>
#include <memory>

namespace {
struct Bus {
  std::unique_ptr<QProcess> daemon;
  QByteArray address;
};
Bus& bus() {
  static Bus b;
  return b;
}
} // namespace

QByteArray UseSessionBus() {
  Bus& b = bus();
  // A daemon that failed to start is kept too, so later calls return the empty address without
  // another attempt until StopSessionBus clears it.
  if (!b.daemon) {
    b.daemon = std::make_unique<QProcess>();
    b.daemon->start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    if (b.daemon->waitForStarted(10000))
      while (!b.daemon->canReadLine() && b.daemon->waitForReadyRead(10000)) {
      }
    b.address = b.daemon->readLine().trimmed();
  }
  if (!b.address.isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", b.address);
  return b.address;
}

void StopSessionBus() {
  Bus& b = bus();
  if (!b.daemon) return;
  b.daemon->kill();
  b.daemon->waitForFinished();
  b.daemon.reset();
  b.address.clear();
}
