// Start-up as the user waits for it: from exec of the program's executable to its window mapped, on an X
// display of the benchmark's own, with 1,000 favorites, warm; beside a bare Qt window program started the
// same way in the same run, which is what Qt and the window system cost alone, and the same window with
// the libraries the program links loaded too. Exits 0 when the target is met.
#include "browser/MainWindow.h"
#include "shell/Module1.h"
#include "shell/UpdateCheck.h"
#include "support/EventLoop.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace {
void closeAndSettle(MainWindow& w) {
  w.Close();
  RunEventLoop();
  WaitUntil([] { return !UpdateCheck::UnderWay(); }, 30000);
}

double nowMs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void endChild(pid_t pid) {
  ::kill(pid, SIGTERM);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Xvfb without a window manager: a top-level window is mapped when its program maps it. It dies with the
// benchmark. Returns the display's name, empty when it did not start.
std::string startServer(pid_t& server) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  server = ::fork();
  if (server == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::close(fds[0]);
    // Its complaints about displays in use, while it looks for a free one.
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) ::dup2(quiet, STDERR_FILENO);
    const std::string fd = std::to_string(fds[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string number;
  char c = 0;
  while (::read(fds[0], &c, 1) == 1 && c != '\n')
    number += c;
  ::close(fds[0]);
  return number.empty() ? std::string() : ":" + number;
}

// The benchmark's own connection, told of every window mapped on the root.
class MapWatch {
public:
  explicit MapWatch(const std::string& display) {
    connection_ = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection_)) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    // A round trip: the selection holds before any program is started.
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    ok_ = true;
  }
  ~MapWatch() { xcb_disconnect(connection_); }
  bool Ok() const { return ok_; }

  // Waits for a top-level window that a program (not a menu or tooltip) maps; the time it came, or -1.
  double WaitForMap(int timeoutMs, xcb_window_t& window) {
    const double end = nowMs() + timeoutMs;
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const double at = nowMs();
        std::unique_ptr<xcb_generic_event_t, decltype(&free)> owned(event, &free);
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if (map->event != root_ || map->override_redirect) continue;
        window = map->window;
        return at;
      }
      if (xcb_connection_has_error(connection_)) return -1;
      const double left = end - nowMs();
      if (left <= 0) return -1;
      pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
      ::poll(&fd, 1, int(left) + 1);
    }
  }

  // The title as the program gave it (_NET_WM_NAME, in UTF-8).
  std::string Title(xcb_window_t window) {
    const char name[] = "_NET_WM_NAME";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 1, sizeof name - 1, name), nullptr);
    if (!atom) return {};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    free(atom);
    if (!reply) return {};
    std::string title(static_cast<const char*>(xcb_get_property_value(reply)),
                      size_t(xcb_get_property_value_length(reply)));
    free(reply);
    return title;
  }

  // Events of the windows of a program that has ended.
  void Drain() {
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
      free(event);
  }

private:
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  bool ok_ = false;
};

// The environment the programs get: the benchmark's private home, on the benchmark's display.
std::vector<std::string> childEnvironment(const std::string& display) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("QT_QPA_PLATFORM=", 0) == 0 ||
        entry.rfind("WAYLAND_DISPLAY=", 0) == 0)
      continue;
    env.push_back(entry);
  }
  env.push_back("DISPLAY=" + display);
  env.push_back("QT_QPA_PLATFORM=xcb");
  return env;
}

// Milliseconds from exec to the program's first window mapped, or -1.
double timeToWindow(MapWatch& watch, const char* program, const std::vector<std::string>& env, bool tell) {
  std::vector<char*> envp;
  for (const std::string& entry : env)
    envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  watch.Drain();
  pid_t pid = 0;
  const double start = nowMs();
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  xcb_window_t window = 0;
  const double mapped = watch.WaitForMap(30000, window);
  if (tell && mapped > 0) std::printf("  %s maps \"%s\"\n", program, watch.Title(window).c_str());
  endChild(pid);
  return mapped > 0 ? mapped - start : -1;
}

double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv) {
  TestEnvironment environment(argc, argv);
  constexpr int favorites = 1000;
  constexpr int warmRuns = 9;
  // Loading FFmpeg and libmpv with everything they bring is most of the start; on top of it the program
  // reads its preferences and 1,000 favorites and builds a page of cells before its window shows.
  constexpr double targetRatio = 1.5;

  // A first run leaves 1,000 favorites in the favorites file for the runs measured after it.
  const QString folder = TestEnvironment::Home() + "/Movies";
  QDir().mkpath(folder);
  Module1 = ModuleState();
  MainWindow& first = MainWindow::Instance();
  const QString record = first.CreateAliasRecord(FolderItem(folder));
  Module1.aFavsAlias.Redim(favorites - 1, 1);
  for (int i = 0; i < favorites; ++i) {
    Module1.aFavsAlias(i, 0) = record;
    Module1.aFavsAlias(i, 1) = QString("Movies %1").arg(i);
  }
  Module1.numFavs = favorites;
  closeAndSettle(first);

  pid_t server = 0;
  const std::string display = startServer(server);
  if (display.empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  int result = 1;
  {
    MapWatch watch(display);
    if (!watch.Ok()) {
      std::fprintf(stderr, "no connection to %s\n", display.c_str());
    } else {
      const std::vector<std::string> env = childEnvironment(display);
      std::vector<double> bare, linked, program;
      bool failed = false;
      // Taken in turns, so that a busy spell on the shared machine falls on all; the first of each is cold.
      for (int run = 0; run <= warmRuns && !failed; ++run) {
        const double b = timeToWindow(watch, BARE_WINDOW_EXECUTABLE, env, run == 0);
        const double l = timeToWindow(watch, LINKED_WINDOW_EXECUTABLE, env, run == 0);
        const double p = timeToWindow(watch, KAVINDO_EXECUTABLE, env, run == 0);
        failed = b < 0 || l < 0 || p < 0;
        if (run > 0) {
          bare.push_back(b);
          linked.push_back(l);
          program.push_back(p);
        }
      }
      if (failed) {
        std::fprintf(stderr, "a program showed no window within 30 s\n");
      } else {
        const double b = median(bare), l = median(linked), p = median(program);
        std::printf("exec to window mapped, median of %d warm runs (best):\n"
                    "  bare Qt window                           %6.1f ms (%6.1f)\n"
                    "  the same with the program's libraries    %6.1f ms (%6.1f)\n"
                    "  kavindo, 1,000 favorites                 %6.1f ms (%6.1f)\n",
                    warmRuns, b, best(bare), l, best(linked), p, best(program));
        const bool met = p / l <= targetRatio;
        std::printf("kavindo / bare window: %.2f; kavindo / the window with its libraries: %.2f (target %.2f): %s\n",
                    p / b, p / l, targetRatio, met ? "met" : "NOT met");
        result = met ? 0 : 1;
      }
    }
  }
  endChild(server);
  return result;
}
