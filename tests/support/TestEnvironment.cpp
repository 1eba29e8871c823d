#include "support/TestEnvironment.h"

#include "platform/framework/Runtime.h"
#include "shell/Startup.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <clocale>
#include <cstdlib>
#include <filesystem>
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
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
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
