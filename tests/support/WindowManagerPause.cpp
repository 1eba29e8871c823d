/*
 * Stops the window manager with SIGSTOP and lets it go on with SIGCONT. The process is looked up
 * in /proc by name and parent, so RealDisplay need not reveal its pid.
 */
#include "support/WindowManagerPause.h"

#include "support/RealDisplay.h"

#include <QDir>
#include <QFile>
#include <QWidget>
#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace {
// The manager RealDisplay started: the openbox process that is this process's child.
pid_t managerOfThisProcess() {
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    const pid_t pid = entry.toInt(&number);
    if (!number) continue;
    QFile stat("/proc/" + entry + "/stat");
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // "pid (name) state ppid ...": the name may hold spaces, so fields count from its closing bracket.
    const QByteArray line = stat.readAll();
    const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
    if (open < 0 || close < open) continue;
    // Skipping the bracket and the space leaves the state first and the parent second: "812
    // (openbox) S 790 ..." gives "S", "790".
    const QList<QByteArray> rest = line.mid(close + 2).split(' ');
    if (line.mid(open + 1, close - open - 1) == "openbox" && rest.size() > 1 && rest[1].toInt() == ::getpid())
      return pid;
  }
  return 0;
}
} // namespace

WindowManagerPause::WindowManagerPause(const QWidget* mappedWindow) {
  const QString id = QString::number(mappedWindow->window()->winId());
  // Tool runs no event loop, so the program does not handle the mapping here. After 500 tries the
  // pause starts anyway.
  for (int tries = 0; tries < 500; ++tries) {
    if (RealDisplay::Tool("xwininfo", {"-id", id}).contains("IsViewable")) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  manager_ = managerOfThisProcess();
  if (manager_ > 0) ::kill(manager_, SIGSTOP);
}

WindowManagerPause::~WindowManagerPause() { Resume(); }

void WindowManagerPause::Resume() {
  // Zeroing the pid afterwards keeps the destructor from signalling again after an explicit
  // Resume.
  if (manager_ > 0) ::kill(manager_, SIGCONT);
  manager_ = 0;
}
