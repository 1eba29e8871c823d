#include "browser/MainWindow.h"
#include "platform/framework/App.h"
#include "shell/Module1.h"
#include "shell/PrefsFile.h"
#include "support/EventLoop.h"
#include "support/PrefsBytes.h"
#include "support/RealDisplay.h"
#include "support/ScriptedDialogs.h"
#include "support/WindowManagerPause.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>

// The preferences file across a start and a close under a real window manager, which places and sizes
// the window when it gets to it, not when the program asks.
namespace {
const QRect storedFrame(200, 150, 900, 560);

ino_t inodeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

QRect frameOf(const MainWindow& w) { return QRect(w.Left(), w.Top(), w.Width(), w.Height()); }

// Settings unlike the defaults, the frame among them; no update check, so no network is asked.
QByteArray storedFile() {
  PrefsFile::Settings s;
  s.left = storedFrame.left();
  s.top = storedFrame.top();
  s.width = storedFrame.width();
  s.height = storedFrame.height();
  s.autoCheckVersion = false;
  s.extensions = "TXT";
  s.stillDuration = 7;
  s.alias = "record";
  return PrefsFile::Write(App().ShortVersion(), s);
}

struct PrefsOnScreen : testing::Test {
  void SetUp() override { QDir(QFileInfo(PrefsPath()).path()).removeRecursively(); }
  void TearDown() override {
    Window::SetBeforeOpenObserver(nullptr);
    if (MainWindow* w = MainWindow::Existing()) w->Close();
    RunEventLoop();
    QDir(QFileInfo(PrefsPath()).path()).removeRecursively();
  }
  // Opens the browser window while the manager is held from the moment it has mapped the window until
  // the opening is over: the opening sees the manager's first placement, and the stored frame only
  // comes later, as on a busy machine.
  MainWindow& startWithTheManagerLate() {
    std::optional<WindowManagerPause> pause;
    Window::SetBeforeOpenObserver([&](Window& shown) {
      if (dynamic_cast<MainWindow*>(&shown)) pause.emplace(shown.Native());
    });
    Module1 = ModuleState();
    MainWindow& w = MainWindow::Instance();
    Window::SetBeforeOpenObserver(nullptr);
    EXPECT_TRUE(pause.has_value());
    EXPECT_NE(frameOf(w), storedFrame) << "the opening ended before the manager placed the window";
    pause.reset();
    EXPECT_TRUE(WaitUntil([&] { return frameOf(w) == storedFrame; }));
    return w;
  }
  void close(MainWindow& w) {
    w.Close();
    RunEventLoop();
  }
};
} // namespace

TEST_F(PrefsOnScreen, AStartAndACloseRewriteNoFileWhenTheManagerPlacesTheWindowLate) {
  const QByteArray whole = storedFile();
  QByteArray partly = whole;
  // The high byte of the record's length, in the last group: the still duration before it reads whole.
  partly[partly.size() - 10] = char(~partly[partly.size() - 10]);
  struct Case {
    const char* what;
    QByteArray bytes;
    QStringList messages;
  };
  for (const auto& [what, bytes, messages] :
       {Case{"a whole file", whole, {}}, Case{"a file read in part", partly, {"OutOfBounds in Read Prefs"}}}) {
    ScriptedDialogs::Install();
    writeAll(PrefsPath(), bytes);
    const ino_t inode = inodeOf(PrefsPath());
    MainWindow& w = startWithTheManagerLate();
    EXPECT_EQ(Module1.SlideshowStillDuration, 7) << what;
    EXPECT_EQ(Module1.ExtensionsString, "TXT") << what;
    close(w);
    EXPECT_EQ(inodeOf(PrefsPath()), inode) << what;
    EXPECT_EQ(readAll(PrefsPath()).toHex(' '), bytes.toHex(' ')) << what;
    EXPECT_FALSE(QFile::exists(PrefsPath() + ".damaged")) << what;
    EXPECT_EQ(ScriptedDialogs::Current().Messages, messages) << what;
  }

  // Once the user changes a setting, the damaged bytes are kept before the file is replaced.
  MainWindow& w = startWithTheManagerLate();
  Module1.CrawlDeep = false;
  close(w);
  EXPECT_EQ(readAll(PrefsPath() + ".damaged").toHex(' '), partly.toHex(' '));
  const PrefsFile::Stored now = PrefsFile::Read(readAll(PrefsPath()));
  EXPECT_FALSE(now.damaged);
  EXPECT_EQ(QRect(*now.left, *now.top, *now.width, *now.height), storedFrame);
  EXPECT_EQ(now.stillDuration, 7);
  EXPECT_EQ(now.extensions, "TXT");
  EXPECT_EQ(now.crawlDeep, false);
}

// Every single damaged byte: the start reads what it can, and the close leaves the file as it was.
TEST_F(PrefsOnScreen, AfterAnyDamagedByteAStartAndACloseLeaveTheFile) {
  const QByteArray whole = storedFile();
  for (qsizetype at = 0; at < whole.size(); ++at) {
    QByteArray bytes = whole;
    bytes[at] = char(~bytes[at]);
    writeAll(PrefsPath(), bytes);
    const ino_t inode = inodeOf(PrefsPath());
    Module1 = ModuleState();
    MainWindow& w = MainWindow::Instance();
    EXPECT_TRUE(RealDisplay::WaitForFrame(w.Native())) << at;
    close(w);
    EXPECT_EQ(inodeOf(PrefsPath()), inode) << "byte " << at;
    EXPECT_EQ(readAll(PrefsPath()), bytes) << "byte " << at;
    EXPECT_FALSE(QFile::exists(PrefsPath() + ".damaged")) << "byte " << at;
  }
}

// A close long after the start, once the window system has placed the window: a file it read whole or
// not at all (its first byte damaged) stays as it was, and a frame the user then gives the window
// through the window manager is what the close writes.
TEST_F(PrefsOnScreen, AfterThePlacementOnlyTheUsersFrameIsWritten) {
  const QByteArray whole = storedFile();
  QByteArray unread = whole;
  unread[0] = char(~unread[0]);
  for (const QByteArray& bytes : {whole, unread}) {
    writeAll(PrefsPath(), bytes);
    const ino_t inode = inodeOf(PrefsPath());
    Module1 = ModuleState();
    MainWindow& w = MainWindow::Instance();
    ASSERT_TRUE(RealDisplay::WaitForFrame(w.Native()));
    RunEventLoop(3000);
    close(w);
    EXPECT_EQ(inodeOf(PrefsPath()), inode) << bytes.toHex().constData();
    EXPECT_EQ(readAll(PrefsPath()), bytes);
  }

  writeAll(PrefsPath(), whole);
  Module1 = ModuleState();
  MainWindow& w = MainWindow::Instance();
  ASSERT_TRUE(RealDisplay::WaitForFrame(w.Native()));
  RunEventLoop(3000);
  RealDisplay::Tool("xdotool", {"windowmove", QString::number(w.Native()->winId()), "400", "300"});
  ASSERT_TRUE(WaitUntil([&] { return w.Left() != storedFrame.left() && w.Top() != storedFrame.top(); }));
  const QRect moved = frameOf(w);
  close(w);
  const PrefsFile::Stored now = PrefsFile::Read(readAll(PrefsPath()));
  ASSERT_TRUE(now.left && now.top && now.width && now.height);
  EXPECT_EQ(QRect(*now.left, *now.top, *now.width, *now.height), moved);
}
