#include "support/TestEnvironment.h"

#include "browser/PageMedia.h"
#include "export/ExportJob.h"
#include "platform/desktop/Cursor.h"
#include "platform/desktop/FileManager.h"
#include "platform/desktop/KeepAwake.h"
#include "platform/desktop/MacAlias.h"
#include "platform/desktop/Volumes.h"
#include "platform/framework/App.h"
#include "platform/framework/Basics.h"
#include "platform/framework/Controls.h"
#include "platform/framework/DragItem.h"
#include "platform/framework/FileTypes.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/Keyboard.h"
#include "platform/framework/NewFile.h"
#include "platform/framework/Runtime.h"
#include "platform/framework/Window.h"
#include "platform/media/MpvEngine.h"
#include "platform/media/PosterService.h"
#include "platform/media/Transcoder.h"
#include "playback/canvasbutton.h"
#include "shell/MenuBar1.h"
#include "shell/Module1.h"
#include "shell/Resources.h"
#include "shell/Startup.h"
#include "shell/UpdateCheck.h"
#include "support/EventLoop.h"
#include "support/ScriptedDialogs.h"
#include "support/SessionBus.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string rootDir; // the run's folder: the screens' description and each test's home below it
std::string homeDir; // the running test's home
std::filesystem::path startFolder;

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
  KeepAwake::End();
  Keyboard::ReleaseAll();
  ShowCursorMBS();
  while (QApplication::overrideCursor())
    QApplication::restoreOverrideCursor();
  closeWindows();
  // A job or check still running would write into the next test's state; an offer it shows is closed.
  if (ExportJob::Running()) ExportJob::CancelForQuit();
  WaitUntil(
      [] {
        Window::CloseAll();
        return !ExportJob::Running() && !UpdateCheck::UnderWay();
      },
      60000);
  MpvEnginePool::Clear();
  PosterService::ClearCache();
  RunEventLoop();

  Window::SetBeforeOpenObserver(nullptr);
  PageMedia::SetMovieFileTest(nullptr);
  ContextualMenu::SetChooser(nullptr);
  DragItem::SetRunner(nullptr);
  SetVolumesForTests(nullptr);
  MacAliasMBS::SetMountedVolumesForTests(nullptr);
  SetBeeperForTesting(nullptr);
  SetUrlOpener(nullptr);
  Runtime::SetSessionSaveHandler(nullptr);
  forgetQuit();
  FileSystemForTests::SetLacks(0);
  Transcoder::ShowHiddenEncodersForTesting();
  // No test hears a movie: the desktop's audio outputs probe sound devices there are none of here,
  // and one of them can hang an engine's release.
  MpvEnginePool::SetAudioOutput("null");
  UpdateCheck::SetServerForTesting("http://127.0.0.1:" + QString::number(refusingPort()));
  UpdateCheck::SetTimeoutForTesting(0);

  App().menuBar = nullptr;
  MenuBar1::Release();
  Startup::NewAppInstance();
  FileTypes::Clear();
  Startup::InitFileTypes();
  RestoreResourcesForTests();
  Module1 = ModuleState();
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
  Startup::RegisterClasses();
  RegisterPlaybackControls();
  Startup::InitFileTypes();
  Startup::NewAppInstance();
  ScriptedDialogs::Install();
  UpdateCheck::SetServerForTesting("http://127.0.0.1:" + QString::number(refusingPort()));
  // Players play in silence unless a test asks for the desktop's output.
  MpvEnginePool::SetAudioOutput("null");
  testing::UnitTest::GetInstance()->listeners().Append(new FreshStatePerTest);
}

TestEnvironment::~TestEnvironment() {
  StopSessionBus();
  Startup::Release();
  runtime_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(rootDir, ignored);
}

QString TestEnvironment::Home() { return QString::fromStdString(homeDir); }
