#include "support/TestEnvironment.h"

#include "platform/framework/Runtime.h"
#include "shell/Startup.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {
std::string homeDir;
}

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
}

TestEnvironment::~TestEnvironment() {
  Startup::Release();
  runtime_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(homeDir, ignored);
}

QString TestEnvironment::Home() { return QString::fromStdString(homeDir); }
