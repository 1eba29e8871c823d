/*
 * Runs Xvfb and openbox as child processes and lets tests ask about windows through command-line X
 * tools. Start brings up the server, learns its display number through a pipe, exports it and
 * waits for the manager; Stop ends both. The two process ids are the only state kept between
 * calls. The queries run a tool to its end and pick the numbers or text out of what it printed, so
 * they show the server's view of a window, not Qt's.
 */
#include "support/RealDisplay.h"

#include "support/EventLoop.h"

#include <QProcess>
#include <QRegularExpression>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
pid_t serverPid = 0;
pid_t managerPid = 0;

// A child that dies with the test process, whatever ends it.
pid_t spawn(const std::vector<std::string>& command, int keepFd = -1) {
  const pid_t pid = ::fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::vector<char*> argv;
    for (const std::string& word : command)
      argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    // Only keepFd stays open among descriptors 3 to 1023, so the child holds none of the test's
    // other files, sockets or pipe ends.
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != keepFd) ::close(fd);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

int runToEnd(const std::vector<std::string>& command) {
  const pid_t pid = spawn(command);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // The exit code, 127 if the command could not be executed, or -1 if a signal ended it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void stopChild(pid_t& pid) {
  // A pid of 0 would make kill signal the test's whole process group. Since the pid is zeroed at
  // the end, a second Stop does nothing.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  pid = 0;
}

QString windowId(const QWidget* topLevel) { return QString::number(topLevel->window()->winId()); }

// xwininfo's absolute place and size of a window.
QRect clientRect(const QString& id) {
  const QString info = RealDisplay::Tool("xwininfo", {"-id", id});
  const auto value = [&](const char* label) {
    // The sign is optional because a window may lie left of or above the screen. A label that is
    // not found gives 0, so a failed xwininfo yields an empty rectangle.
    const QRegularExpression pattern(QString("%1:\\s+(-?\\d+)").arg(QRegularExpression::escape(label)));
    return pattern.match(info).captured(1).toInt();
  };
  return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"));
}
} // namespace

namespace RealDisplay {
void Start(int width, int height) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) std::abort();
  // With -displayfd the server picks a free display and writes its number to the pipe once it is
  // ready.
  serverPid = spawn({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                     std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp", "-noreset"},
                    pipeFds[1]);
  ::close(pipeFds[1]);
  std::string number;
  char c = 0;
  // The read ends at the newline, or at end of file if the server died first. That works only
  // because the parent has closed its own write end.
  while (::read(pipeFds[0], &c, 1) == 1 && c != '\n')
    number += c;
  ::close(pipeFds[0]);
  if (number.empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    std::abort();
  }
  const std::string display = ":" + number;
  ::setenv("DISPLAY", display.c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  ::unsetenv("WAYLAND_DISPLAY");
  // The exec replaces the shell, so managerPid is openbox itself: SIGTERM reaches it, and
  // WindowManagerPause finds it as a direct child.
  managerPid = spawn({"sh", "-c", "exec openbox --sm-disable >/dev/null 2>&1"});
  // The manager is up once it names its check window on the root.
  for (int tries = 0; tries < 500; ++tries) {
    // The pipeline's status is grep's, 0 once the property is set. The pauses alone allow about 10
    // seconds.
    if (runToEnd({"sh", "-c", "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"}) == 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::fprintf(stderr, "openbox did not start\n");
  std::abort();
}

void Stop() {
  // The manager is a client of the server, so it goes first.
  stopChild(managerPid);
  stopChild(serverPid);
}

QString Tool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  // Blocks without running the test's event loop. A tool that cannot start gives an empty string.
  process.waitForFinished(10000);
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

void TypeKeys(const QString& keys) { Tool("xdotool", {"key", "--delay", "30", keys}); }

void TypeKeysLater(const QString& keys, int afterMs) {
  // sleep takes seconds: 250 ms becomes "sleep 0.25".
  QProcess::startDetached("sh", {"-c", QString("sleep %1; xdotool key --delay 30 %2").arg(afterMs / 1000.0).arg(keys)});
}

unsigned long FocusWindow() { return Tool("xdotool", {"getwindowfocus"}).trimmed().toULong(); }

QRect ClientOnScreen(const QWidget* topLevel) { return clientRect(windowId(topLevel)); }

QRect FrameOnScreen(const QWidget* topLevel) {
  const QRect client = ClientOnScreen(topLevel);
  const QString extents = Tool("xprop", {"-id", windowId(topLevel), "_NET_FRAME_EXTENTS"});
  const QRegularExpression numbers("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)");
  const auto match = numbers.match(extents);
  if (!match.hasMatch()) return client;
  // The extents come as left, right, top, bottom. With "5, 5, 25, 5", a client at (100, 100) of
  // 600 x 400 has a frame at (95, 75) of 610 x 430.
  return client.adjusted(-match.captured(1).toInt(), -match.captured(3).toInt(), match.captured(2).toInt(),
                         match.captured(4).toInt());
}

QString NormalHints(const QWidget* topLevel) { return Tool("xprop", {"-id", windowId(topLevel), "WM_NORMAL_HINTS"}); }

QString AllowedActions(const QWidget* topLevel) {
  return Tool("xprop", {"-id", windowId(topLevel), "_NET_WM_ALLOWED_ACTIONS"});
}

bool WaitForFrame(const QWidget* topLevel, int timeoutMs) {
  return WaitUntil(
      [&] {
        // xprop prints "=" only when the property exists, so this holds once the manager has
        // announced the frame.
        return topLevel->isVisible() &&
               Tool("xprop", {"-id", windowId(topLevel), "_NET_FRAME_EXTENTS"}).contains("=") &&
               Tool("xwininfo", {"-id", windowId(topLevel)}).contains("IsViewable");
      },
      timeoutMs);
}
} // namespace RealDisplay
