/*
 * Checks how the browser window stores its settings in one preferences file and takes them back
 * into its controls and Module1. The fixture starts a test with no file, start-up defaults and
 * scripted dialogs. The test then makes a file, through the window or from hand-built bytes, calls
 * ReadPrefs, and compares the return value, the restored state and the messages shown. Several
 * tests feed damaged or extreme values and expect a usable window.
 */
#include "browser/MainWindow.h"
#include "platform/desktop/MacAlias.h"
#include "platform/framework/App.h"
#include "shell/Module1.h"
#include "shell/PrefsFile.h"
#include "support/EventLoop.h"
#include "support/FileSizeLimit.h"
#include "support/PrefsBytes.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
const QString defaultExtensions = "JPG TXT PSD PICT TIF PDF PNG RTF GIF";

// A file that cannot be opened gives an empty array, so a caller that needs real contents has to
// check for that.
QByteArray readPrefs() {
  QFile f(PrefsPath());
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

void writePrefsFile(const QByteArray& bytes) {
  // The fixture removes the whole folder, and opening a file for writing does not create one.
  QDir().mkpath(QFileInfo(PrefsPath()).path());
  QFile f(PrefsPath());
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(bytes);
}

// What the browser window's opening sets before it reads the file.
void startUpDefaults() {
  Module1.SlideShowIsAuto = true;
  Module1.ExtensionsString = defaultExtensions;
  Module1.CrawlDeep = true;
  Module1.PlayOnRollover = true;
  Module1.ShowMovieInfo = true;
  Module1.SlideshowStillDuration = 3;
  Module1.iPhotoAlias = "nil";
  Module1.AutoCheckVersion = true;
  Module1.MoveFilesOnDrag = false;
  Module1.HideControlsWindow = false;
}

// The window counts as reachable when one screen shows at least 40 by 40 pixels of it. With a
// single screen starting at 0, a window 852 wide at left -820 shows 32 columns and fails.
bool reachable(const MainWindow& w) {
  const QRect frame(w.Left(), w.Top(), w.Width(), w.Height());
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect seen = screen->geometry().intersected(frame);
    if (seen.width() >= 40 && seen.height() >= 40) return true;
  }
  return false;
}

struct Prefs : testing::Test {
  MainWindow* w = nullptr;
  void SetUp() override {
    // The folder goes before the window is obtained, so a file left by an earlier test cannot
    // affect its opening.
    QDir(SpecialFolder::Preferences().NativePath() + "/Kavindo").removeRecursively();
    w = &MainWindow::Instance();
    startUpDefaults();
    ScriptedDialogs::Install();
  }
  void TearDown() override {
    if (MainWindow::Existing()) {
      // Closing writes nothing this test did not ask for.
      QDir(SpecialFolder::Preferences().NativePath() + "/Kavindo").removeRecursively();
      MainWindow::Existing()->Close();
    }
    RunEventLoop();
  }
  // Each flag and value set here differs from its default, so a setting that is not stored or not
  // read back shows up in the comparison.
  void setNonDefaults() {
    w->SetSize(1000, 600);
    w->SetPosition(-200, -30);
    w->AutoNumMovies().SetValue(false);
    w->NumDisplayedMoviesField().SetText("24");
    Module1.AutoCheckVersion = false;
    Module1.ShowMovieInfo = false;
    Module1.ExtensionsString = QString::fromUtf8("TXT Ünïcode");
    Module1.SlideShowIsAuto = false;
    Module1.CrawlDeep = false;
    Module1.PlayOnRollover = false;
    Module1.MoveFilesOnDrag = true;
    Module1.HideControlsWindow = true;
    Module1.SlideshowStillDuration = 7;
    // The length 8 is given because the record contains a zero byte; without it the array would
    // end after "rec".
    Module1.iPhotoAlias = AliasRecordToString(QByteArray("rec\0ord\xff", 8));
  }
  void resetToDefaults() {
    w->SetPosition(30, 50);
    w->SetSize(852, 480);
    w->AutoNumMovies().SetValue(true);
    w->NumDisplayedMoviesField().SetText("");
    startUpDefaults();
  }
};
} // namespace

TEST_F(Prefs, RestoreDefaultsWritesEveryFieldItsDefault) {
  setNonDefaults();
  w->RestoreDefaults();
  // Both sides are turned into spaced hex so that a failure shows which byte differs.
  EXPECT_EQ(readPrefs().toHex(' '), PrefsFile::Write(App().ShortVersion(), PrefsFile::Settings()).toHex(' '));
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
  EXPECT_TRUE(w->AutoNumMovies().Value());
  EXPECT_EQ(w->NumDisplayedMoviesField().Text(), "");
  EXPECT_EQ(Module1.iPhotoAlias, "nil");
}

TEST_F(Prefs, WithoutAFileNothingChanges) {
  EXPECT_FALSE(w->ReadPrefs());
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(PrefsPath()).path())) << "reading creates no folder";
  EXPECT_EQ(w->Width(), 852);
  EXPECT_EQ(w->Height(), 480);
  EXPECT_TRUE(w->AutoNumMovies().Value());
  EXPECT_EQ(Module1.ExtensionsString, defaultExtensions);
  EXPECT_EQ(Module1.iPhotoAlias, "nil");
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
}

TEST_F(Prefs, EverySettingSurvivesARoundTrip) {
  setNonDefaults();
  // The position is read back from the window rather than assumed to be -200 and -30; the two
  // asserts make sure it is still negative, or the test would prove nothing.
  const int left = w->Left(), top = w->Top();
  ASSERT_LT(left, 0);
  ASSERT_LT(top, 0);
  w->WritePrefs();
  resetToDefaults();

  EXPECT_TRUE(w->ReadPrefs());
  EXPECT_EQ(w->Left(), left) << "a window left of the main screen stays there";
  EXPECT_EQ(w->Top(), top);
  EXPECT_EQ(w->Width(), 1000);
  EXPECT_EQ(w->Height(), 600);
  EXPECT_FALSE(w->AutoNumMovies().Value());
  EXPECT_EQ(w->NumDisplayedMoviesField().Text(), "24");
  EXPECT_FALSE(Module1.AutoCheckVersion);
  EXPECT_FALSE(Module1.ShowMovieInfo);
  EXPECT_EQ(Module1.ExtensionsString, QString::fromUtf8("TXT Ünïcode"));
  EXPECT_FALSE(Module1.SlideShowIsAuto);
  EXPECT_FALSE(Module1.CrawlDeep);
  EXPECT_FALSE(Module1.PlayOnRollover);
  EXPECT_TRUE(Module1.MoveFilesOnDrag);
  EXPECT_TRUE(Module1.HideControlsWindow);
  EXPECT_EQ(Module1.SlideshowStillDuration, 7);
  EXPECT_EQ(Module1.iPhotoAlias, AliasRecordToString(QByteArray("rec\0ord\xff", 8)));
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
}

TEST_F(Prefs, WithAutomaticOnTheStoredCountIsIgnored) {
  w->NumDisplayedMoviesField().SetText("");
  // The file holds a count of 24 together with the automatic flag; the field must stay empty,
  // while in the round trip with the flag off the count is restored.
  writePrefsFile(fixedPart(30, 50, 852, 480, true, 24, true).data);
  EXPECT_TRUE(w->ReadPrefs());
  EXPECT_TRUE(w->AutoNumMovies().Value());
  EXPECT_EQ(w->NumDisplayedMoviesField().Text(), "");
}

TEST_F(Prefs, DamagedFilesNeverCrashOrLoseTheWindow) {
  // Every field reads as something: a negative size and position, true flags, then a length past the end.
  writePrefsFile(QByteArray(4096, '\xa5'));
  EXPECT_FALSE(w->ReadPrefs());
  EXPECT_GE(w->Width(), w->MinWidth());
  EXPECT_GE(w->Height(), w->MinHeight());
  EXPECT_TRUE(reachable(*w));
  // This flag starts out false, so true shows that fields read before the failure stay applied: a
  // false result does not mean that nothing changed. The duration bytes a5 a5 read as -23131,
  // which is why the default 3 is kept.
  EXPECT_TRUE(Module1.HideControlsWindow);
  EXPECT_EQ(Module1.SlideshowStillDuration, 3) << "a negative duration reads as the default";
  EXPECT_EQ(Module1.iPhotoAlias, "nil");
  EXPECT_EQ(ScriptedDialogs::Current().Messages, QStringList{"OutOfBounds in Read Prefs"});
}

TEST_F(Prefs, AFrameOffEveryScreenOrBelowTheMinimumIsMended) {
  writePrefsFile(fixedPart(30000, -30000, 10, -5, true, 0, true).data);
  // Mending the frame is not a failure: the read still succeeds, with the size raised to the
  // minimum and the window brought back onto a screen.
  EXPECT_TRUE(w->ReadPrefs());
  EXPECT_EQ(w->Width(), w->MinWidth());
  EXPECT_EQ(w->Height(), w->MinHeight());
  EXPECT_TRUE(reachable(*w));
}

TEST_F(Prefs, TheNilRecordIsExactlyThreeBytes) {
  const QByteArray upToGroup4 = fixedPart(30, 50, 852, 480, true, 0, true).data +
                                Bytes().b(true).str("JPG").b(true).b(true).b(true).b(false).b(false).data;
  // Only the exact bytes "nil" leave the alias as it was. Other case, an empty record, or a fourth
  // zero byte make it an ordinary record that replaces "previous".
  const std::vector<std::pair<QByteArray, QString>> cases = {
      {"nil", "previous"},
      {"NIL", "NIL"},
      {"", ""},
      {QByteArray("nil\0", 4), AliasRecordToString(QByteArray("nil\0", 4))}};
  for (const auto& [record, expected] : cases) {
    Module1.iPhotoAlias = "previous";
    writePrefsFile(upToGroup4 + Bytes().i16(5).i32(record.size()).raw(record).data);
    EXPECT_TRUE(w->ReadPrefs());
    EXPECT_EQ(Module1.iPhotoAlias, expected) << record.toHex().constData();
    EXPECT_EQ(Module1.SlideshowStillDuration, 5);
  }
}

TEST_F(Prefs, AFailedWriteSaysSoAndKeepsTheOldFile) {
  w->WritePrefs();
  const QByteArray old = readPrefs();
  ASSERT_FALSE(old.isEmpty());
  // The longer list makes the new contents differ from the old file, so even a partly replaced
  // file would fail the comparison below.
  Module1.ExtensionsString = QString(200, 'A');

  {
    // The limit lasts only for this block, so that it is gone before the checks.
    const FileSizeLimit limit;
    w->WritePrefs();
  }

  EXPECT_EQ(ScriptedDialogs::Current().Messages, QStringList{"NilObject in Write Prefs"});
  EXPECT_EQ(readPrefs(), old);
  EXPECT_EQ(QDir(QFileInfo(PrefsPath()).path()).entryList(QDir::Files), QStringList{"Kavindo Prefs"})
      << "no scratch file left behind";
}

TEST_F(Prefs, AStoredFrameIsCutToTheScreenAndNeedsItsTitleBarOnOne) {
  ASSERT_NE(QGuiApplication::screenAt(QPoint(100, 100)), nullptr);
  const QRect area = QGuiApplication::screenAt(QPoint(100, 100))->availableGeometry();
  writePrefsFile(fixedPart(100, 100, 5000, 4000, true, 0, true).data);
  EXPECT_TRUE(w->ReadPrefs());
  EXPECT_EQ(w->Left(), 100);
  EXPECT_EQ(w->Top(), 100);
  // The size is cut to the screen's available area, but the position stays at 100, 100; the window
  // may therefore still reach past the right and bottom edges.
  EXPECT_EQ(w->Width(), area.width());
  EXPECT_EQ(w->Height(), area.height());

  // The frame covers the main screen, but its top edge lies far above every screen.
  resetToDefaults();
  const QRect designed(w->Left(), w->Top(), w->Width(), w->Height());
  // The frame spans 3000 above to 3000 below the origin, so a plain overlap test would accept it.
  // With its top edge out of reach the whole frame is dropped, size included, yet the read
  // succeeds.
  writePrefsFile(fixedPart(100, -3000, 1000, 6000, true, 0, true).data);
  EXPECT_TRUE(w->ReadPrefs());
  EXPECT_EQ(QRect(w->Left(), w->Top(), w->Width(), w->Height()), designed);
}

TEST_F(Prefs, AStillDurationReadsAsStoredUnlessNegative) {
  const QByteArray upToGroup4 = fixedPart(30, 50, 852, 480, true, 0, true).data +
                                Bytes().b(true).str("JPG").b(true).b(true).b(true).b(false).b(false).data;
  // Zero comes before -4 on purpose of the check: the duration is then 0, so finding 3 afterwards
  // proves that the default was set and not just left in place.
  for (const int stored : {0, -4, 1}) {
    writePrefsFile(upToGroup4 + Bytes().i16(stored).i32(3).raw("nil").data);
    EXPECT_TRUE(w->ReadPrefs());
    EXPECT_EQ(Module1.SlideshowStillDuration, stored >= 0 ? stored : 3) << stored;
  }
}

TEST_F(Prefs, APreferencesFileThatIsNoRegularFileIsNotRead) {
  QDir().mkpath(QFileInfo(PrefsPath()).path());
  ASSERT_EQ(::mkfifo(QFile::encodeName(PrefsPath()).constData(), 0600), 0);
  // Should the read wait for a writer, one comes and closes at once: the read then sees an empty file.
  std::atomic<bool> stop = false;
  std::thread writer([&] {
    while (!stop) {
      // Opening a pipe for writing without blocking fails while nobody has it open for reading, so
      // the loop retries every 5 milliseconds. It succeeds only if ReadPrefs opened the pipe, and
      // then releases a read that would otherwise hang.
      const int fd = ::open(QFile::encodeName(PrefsPath()).constData(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        ::close(fd);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  Module1.CrawlDeep = true;
  EXPECT_FALSE(w->ReadPrefs());
  // When the pipe was never opened for reading, the writer is still looping and join would wait
  // forever without this.
  stop = true;
  writer.join();
  EXPECT_TRUE(Module1.CrawlDeep);
  EXPECT_EQ(w->Width(), 852);
  QFile::remove(PrefsPath());
}
