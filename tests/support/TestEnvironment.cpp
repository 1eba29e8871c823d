#include "support/TestEnvironment.h"

#include "platform/framework/App.h"
#include "platform/framework/Basics.h"
#include "platform/framework/ControlFactory.h"
#include "platform/framework/Controls.h"
#include "platform/framework/DragItem.h"
#include "platform/framework/FileTypes.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/Keyboard.h"
#include "platform/framework/NewFile.h"
#include "platform/framework/Runtime.h"
#include "platform/framework/Window.h"
#include "support/EventLoop.h"
#include "support/ScriptedDialogs.h"
#include "support/SessionBus.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
std::string rootDir; // the run's folder: the screens' description and each test's home below it
std::string homeDir; // the running test's home
std::filesystem::path startFolder;

// The layers above the framework that this test program links, lowest first.
std::vector<TestLayer>& layers() {
  static std::vector<TestLayer> all;
  return all;
}

void eachLayer(std::function<void()> TestLayer::*step) {
  for (const TestLayer& layer : layers())
    if (layer.*step) (layer.*step)();
}

bool anyWorking() {
  return std::any_of(layers().begin(), layers().end(), [](const TestLayer& l) { return l.working && l.working(); });
}

// A new home with its configuration, data, cache, runtime and temporary folders, named in the
// environment; QStandardPaths and QDir::tempPath read it at every call.
void makeHome() {
  std::string pattern = rootDir + "/home-XXXXXX";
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
  ::setenv("TMPDIR", sub("tmp").c_str(), 1);
  const std::string runtimeDir = sub("runtime");
  ::chmod(runtimeDir.c_str(), 0700);
  ::setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
  // A test that wants a session bus asks for the shared one.
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

void removeHome() {
  std::error_code ignored;
  std::filesystem::current_path(startFolder, ignored);
  std::filesystem::remove_all(homeDir, ignored);
}

// Every window a test left open is closed through its Close event, any other top-level widget
// (a message box, a settings dialog) is put away, and their deletions run.
void closeWindows() {
  Window::CloseAll();
  RunEventLoop();
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible()) continue;
    if (auto* dialog = qobject_cast<QDialog*>(widget))
      dialog->reject();
    else
      widget->close();
  }
  RunEventLoop();
}

// Closing the browser window quits; Qt then ends every event loop at once until the main loop has run
// again, so it runs once, briefly.
void forgetQuit() {
  Runtime::ForgetQuitForTests();
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  Runtime::exec();
}

// What the program holds in globals, and every seam a test may have set, back as at start-up.
void resetProgramState() {
  eachLayer(&TestLayer::releaseInput);
  Keyboard::ReleaseAll();
  while (QApplication::overrideCursor())
    QApplication::restoreOverrideCursor();
  closeWindows();
  // A job still running would write into the next test's state; an offer it shows is closed.
  eachLayer(&TestLayer::stopWork);
  WaitUntil(
      [] {
        Window::CloseAll();
        return !anyWorking();
      },
      60000);
  eachLayer(&TestLayer::release);
  RunEventLoop();

  Window::SetBeforeOpenObserver(nullptr);
  ContextualMenu::SetChooser(nullptr);
  DragItem::SetRunner(nullptr);
  SetBeeperForTesting(nullptr);
  Runtime::SetSessionSaveHandler(nullptr);
  eachLayer(&TestLayer::resetSeams);
  forgetQuit();
  FileSystemForTests::SetLacks(0);

  App().menuBar = nullptr;
  FileTypes::Clear();
  eachLayer(&TestLayer::resetGlobals);
  ScriptedDialogs::Install();
}

// Each test in a home of its own, and nothing it changed seen by the next.
// Between tests, and in a program that runs no test (a benchmark and its children), the folders
// named in the environment still exist.
class FreshStatePerTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    removeHome();
    makeHome();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    resetProgramState();
    removeHome();
    makeHome();
  }
};
} // namespace

TestEnvironment::TestEnvironment(int& argc, char** argv) {
  std::string pattern = (std::filesystem::temp_directory_path() / "kavindo-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  rootDir = pattern;
  startFolder = std::filesystem::current_path();
  makeHome();
  // The window system without a display: a main screen of 1600 x 1000 and a second one left of and
  // above it, so frames on another screen than the main one can be tried.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || std::string(platform) == "offscreen") {
    const std::string screens = rootDir + "/screens.json";
    std::ofstream(screens)
        << R"({"screens": [{"name": "main", "x": 0, "y": 0, "width": 1600, "height": 1000, "primary": true},)"
        << R"({"name": "left", "x": -1600, "y": -200, "width": 1600, "height": 1200}]})";
    ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).c_str(), 1);
  }

  runtime_ = std::make_unique<Runtime>(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  RegisterFrameworkControls();
  eachLayer(&TestLayer::start);
  ScriptedDialogs::Install();
  testing::UnitTest::GetInstance()->listeners().Append(new FreshStatePerTest);
}

TestEnvironment::~TestEnvironment() {
  StopSessionBus();
  Window::CloseAll();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  for (auto layer = layers().rbegin(); layer != layers().rend(); ++layer)
    if (layer->finish) layer->finish();
  FileTypes::Clear();
  App().menuBar = nullptr;
  runtime_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(rootDir, ignored);
}

QString TestEnvironment::Home() { return QString::fromStdString(homeDir); }

bool AddTestLayer(TestLayer layer) {
  std::vector<TestLayer>& all = layers();
  // Static objects register in no set order; the steps run from the lowest layer up.
  all.insert(std::upper_bound(all.begin(), all.end(), layer,
                              [](const TestLayer& a, const TestLayer& b) { return a.height < b.height; }),
             std::move(layer));
  return true;
}
