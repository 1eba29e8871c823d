/*
 * Drives the browser window's settings through ApplySettings and CurrentSettings and compares
 * whole Settings values, so that a dropped or disturbed field shows in the printed difference. The
 * fixture starts each test without a preferences folder and with a live window, and closes that
 * window afterwards. Two tests walk a table of lambdas that change or keep chosen fields; the
 * third fills the controls and the shared Module1 state directly and then calls
 * SetDefaultSettings.
 */
#include "browser/MainWindow.h"
#include "platform/desktop/MacAlias.h"
#include "shell/Module1.h"
#include "shell/PrefsFile.h"
#include "support/EventLoop.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace PrefsFile {
// Field by field, so that a failure names the setting that was lost.
static void PrintTo(const Settings& s, std::ostream* out) {
  *out << "{frame " << s.left << ',' << s.top << ' ' << s.width << 'x' << s.height << ", automatic " << s.automatic
       << ", count " << s.count << ", autoCheckVersion " << s.autoCheckVersion << ", showMovieInfo " << s.showMovieInfo
       << ", extensions \"" << s.extensions.toStdString() << "\", slideShowIsAuto " << s.slideShowIsAuto
       << ", crawlDeep " << s.crawlDeep << ", playOnRollover " << s.playOnRollover << ", moveFilesOnDrag "
       << s.moveFilesOnDrag << ", hideControlsWindow " << s.hideControlsWindow << ", stillDuration " << s.stillDuration
       << ", alias " << s.alias.toHex(' ').toStdString() << '}';
}
} // namespace PrefsFile

namespace {
using PrefsFile::Settings;

// Every field away from its default.
Settings nonDefaults() {
  // A field left at its default here would prove nothing, since a window that ignored it would
  // still read back equal. A field added to Settings needs a line here too.
  Settings s;
  s.left = 60;
  s.top = 70;
  s.width = 900;
  s.height = 500;
  s.automatic = false;
  s.count = 24;
  s.autoCheckVersion = false;
  s.showMovieInfo = false;
  s.extensions = QString::fromUtf8("TXT Ünïcode");
  s.slideShowIsAuto = false;
  s.crawlDeep = false;
  s.playOnRollover = false;
  s.moveFilesOnDrag = true;
  s.hideControlsWindow = true;
  s.stillDuration = 7;
  // The length is given because the bytes hold a zero: three letters, the zero, three letters and
  // 0xff make 8. Without it the array would end after rec.
  s.alias = QByteArray("rec\0ord\xff", 8);
  return s;
}

struct WindowSettings : testing::Test {
  MainWindow* w = nullptr;
  void SetUp() override {
    // The folder goes before the window is asked for, because opening the window reads saved
    // preferences, and a file left by another test would replace the defaults.
    QDir(SpecialFolder::Preferences().NativePath() + "/Kavindo").removeRecursively();
    w = &MainWindow::Instance();
    ScriptedDialogs::Install();
  }
  void TearDown() override {
    // A test may have closed the window itself; Existing gives null then, where Instance would
    // build a new one.
    if (MainWindow::Existing()) {
      // Closing writes nothing this test did not ask for.
      QDir(SpecialFolder::Preferences().NativePath() + "/Kavindo").removeRecursively();
      MainWindow::Existing()->Close();
    }
    RunEventLoop();
  }
};
} // namespace

// A setting put in place but not read back, or read back but never put in place, would be lost or
// reset at the next start.
TEST_F(WindowSettings, EachSettingReadsBackAsApplied) {
  const Settings changed = nonDefaults();
  // Each lambda gets default settings and moves one field, except that the count cases also turn
  // automatic off and the last case takes all fields. The value 24.5 checks that a fraction in the
  // count survives.
  const std::vector<std::pair<const char*, std::function<void(Settings&)>>> cases = {
      {"left", [&](Settings& s) { s.left = changed.left; }},
      {"top", [&](Settings& s) { s.top = changed.top; }},
      {"width", [&](Settings& s) { s.width = changed.width; }},
      {"height", [&](Settings& s) { s.height = changed.height; }},
      {"automatic", [&](Settings& s) { s.automatic = changed.automatic; }},
      {"count with Automatic off", [&](Settings& s) { s.automatic = false, s.count = changed.count; }},
      {"count as typed", [&](Settings& s) { s.automatic = false, s.count = 24.5; }},
      {"autoCheckVersion", [&](Settings& s) { s.autoCheckVersion = changed.autoCheckVersion; }},
      {"showMovieInfo", [&](Settings& s) { s.showMovieInfo = changed.showMovieInfo; }},
      {"extensions", [&](Settings& s) { s.extensions = changed.extensions; }},
      {"slideShowIsAuto", [&](Settings& s) { s.slideShowIsAuto = changed.slideShowIsAuto; }},
      {"crawlDeep", [&](Settings& s) { s.crawlDeep = changed.crawlDeep; }},
      {"playOnRollover", [&](Settings& s) { s.playOnRollover = changed.playOnRollover; }},
      {"moveFilesOnDrag", [&](Settings& s) { s.moveFilesOnDrag = changed.moveFilesOnDrag; }},
      {"hideControlsWindow", [&](Settings& s) { s.hideControlsWindow = changed.hideControlsWindow; }},
      {"stillDuration", [&](Settings& s) { s.stillDuration = changed.stillDuration; }},
      {"alias", [&](Settings& s) { s.alias = changed.alias; }},
      {"all of them", [&](Settings& s) { s = changed; }},
  };
  for (const auto& [name, change] : cases) {
    SCOPED_TRACE(name);
    // Back to the defaults first, so that a value left by the case before cannot make this one
    // pass.
    w->ApplySettings(Settings());
    ASSERT_EQ(w->CurrentSettings(), Settings());
    Settings s;
    change(s);
    w->ApplySettings(s);
    // The whole value is compared: in the case for left, that field must read 60 and the others
    // must still be defaults, which also catches one setting leaking into another.
    EXPECT_EQ(w->CurrentSettings(), s);
  }
}

TEST_F(WindowSettings, PartsLeftOutKeepWhatTheyHave) {
  const Settings before = nonDefaults();
  struct Case {
    const char* name;
    // Each case switches one part off; the initializer leaves the others at their defaults, and
    // the expectation below relies on those being on.
    MainWindow::SettingsParts parts;
    std::function<void(Settings&)> kept;
  };
  const std::vector<Case> cases = {
      {"frame",
       {.frame = false},
       [&](Settings& s) {
         s.left = before.left, s.top = before.top, s.width = before.width, s.height = before.height;
       }},
      {"page count",
       {.pageCount = false},
       [&](Settings& s) { s.automatic = before.automatic, s.count = before.count; }},
      {"drag and key help",
       {.dragAndKeyHelp = false},
       [&](Settings& s) {
         s.moveFilesOnDrag = before.moveFilesOnDrag, s.hideControlsWindow = before.hideControlsWindow;
       }},
      {"alias", {.alias = false}, [&](Settings& s) { s.alias = before.alias; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w->ApplySettings(before);
    ASSERT_EQ(w->CurrentSettings(), before);
    // Defaults go over the non-default values with one part held back. For the page count,
    // automatic stays false and count stays 24 while the frame, the alias and the rest return to
    // their defaults.
    w->ApplySettings(Settings(), c.parts);
    Settings expected;
    c.kept(expected);
    EXPECT_EQ(w->CurrentSettings(), expected);
  }
}

// Before the file is read, the window keeps its designed frame and page count, and the drag and key-help
// settings stay as they were.
TEST_F(WindowSettings, StartUpDefaultsSetOnlyTheGlobalsTheOpeningSets) {
  w->SetPosition(60, 70);
  w->SetSize(900, 500);
  w->AutoNumMovies().SetValue(false);
  w->NumDisplayedMoviesField().SetText("24");
  Module1.MoveFilesOnDrag = true;
  Module1.HideControlsWindow = true;
  Module1.AutoCheckVersion = false;
  Module1.ShowMovieInfo = false;
  Module1.ExtensionsString = "TXT";
  Module1.SlideShowIsAuto = false;
  Module1.CrawlDeep = false;
  Module1.PlayOnRollover = false;
  Module1.SlideshowStillDuration = 7;
  Module1.iPhotoAlias = AliasRecordToString("record");

  w->SetDefaultSettings();

  EXPECT_EQ(QRect(w->Left(), w->Top(), w->Width(), w->Height()), QRect(60, 70, 900, 500));
  EXPECT_FALSE(w->AutoNumMovies().Value());
  EXPECT_EQ(w->NumDisplayedMoviesField().Text().toStdString(), "24");
  EXPECT_TRUE(Module1.MoveFilesOnDrag);
  EXPECT_TRUE(Module1.HideControlsWindow);
  // From here on the values put in above must be gone: TXT has become the full extension list, the
  // duration 7 has become 3, and the alias is the text nil.
  EXPECT_TRUE(Module1.AutoCheckVersion);
  EXPECT_TRUE(Module1.ShowMovieInfo);
  EXPECT_EQ(Module1.ExtensionsString.toStdString(), "JPG TXT PSD PICT TIF PDF PNG RTF GIF");
  EXPECT_TRUE(Module1.SlideShowIsAuto);
  EXPECT_TRUE(Module1.CrawlDeep);
  EXPECT_TRUE(Module1.PlayOnRollover);
  EXPECT_EQ(Module1.SlideshowStillDuration, 3);
  EXPECT_EQ(Module1.iPhotoAlias.toStdString(), "nil");
}
