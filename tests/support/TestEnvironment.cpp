#include "support/TestEnvironment.h"

#include "platform/framework/Runtime.h"
#include "platform/media/MpvEngine.h"
#include "shell/Startup.h"
#include "shell/UpdateCheck.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string homeDir;

// A loopback port bound for the whole run and never listened on: an update check started by the
// browser window's Open is refused at once, and no test reaches the real server.
int refusingPort() {
  static int port = [] {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      std::abort();
    return static_cast<int>(ntohs(address.sin_port));
  }();
  return port;
}
} // namespace

TestEnvironment::TestEnvironment(int& argc, char** argv) {
  std::string pattern = (std::filesystem::temp_directory_path() / "kavindo-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  homeDir = pattern;
  const auto sub = [](const char* name) {
    const std::string path = homeDir + "/" + name;
    std::filesystem::create_directories(path);
    return path;
  };
  ::setenv("HOME", homeDir.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", sub(".config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", sub(".local/share").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", sub(".cache").c_str(), 1);
  const std::string runtimeDir = sub("runtime");
  ::chmod(runtimeDir.c_str(), 0700);
  ::setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
  // The window system without a display: a main screen of 1600 x 1000 and a second one left of and
  // above it, so frames on another screen than the main one can be tried.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || std::string(platform) == "offscreen") {
    const std::string screens = homeDir + "/screens.json";
    std::ofstream(screens)
        << R"({"screens": [{"name": "main", "x": 0, "y": 0, "width": 1600, "height": 1000, "primary": true},)"
        << R"({"name": "left", "x": -1600, "y": -200, "width": 1600, "height": 1200}]})";
    ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).c_str(), 1);
  }
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");

  runtime_ = std::make_unique<Runtime>(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  Startup::RegisterClasses();
  Startup::InitFileTypes();
  Startup::NewAppInstance();
  ScriptedDialogs::Install();
  // Players play in silence unless a test asks for the desktop's output.
  MpvEnginePool::SetAudioOutput("null");
  UpdateCheck::SetServerForTesting("http://127.0.0.1:" + QString::number(refusingPort()));
}

TestEnvironment::~TestEnvironment() {
  Startup::Release();
  runtime_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(homeDir, ignored);
}

QString TestEnvironment::Home() { return QString::fromStdString(homeDir); }
