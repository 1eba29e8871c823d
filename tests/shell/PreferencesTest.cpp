/*
 * Tests how the browser window writes its settings to the preferences file and reads them back,
 * through the real window, the shared Module1 settings and a file on disk. A typical test builds
 * the file with Bytes or WritePrefs, puts the defaults back, calls ReadPrefs and compares the
 * window and Module1 with what was stored. The file holds a fixed part followed by four groups: a
 * flag, the extension list and two flags; one flag; two flags; the still duration with the alias
 * record. A file may end after any of these parts, and a group that is cut short leaves its
 * settings as they were.
 */
#include "browser/MainWindow.h"
#include "platform/desktop/MacAlias.h"
#include "platform/framework/App.h"
#include "shell/Module1.h"
#include "support/EventLoop.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {
const QString defaultExtensions = "JPG TXT PSD PICT TIF PDF PNG RTF GIF";

QString prefsPath() { return SpecialFolder::Preferences().NativePath() + "/Kavindo/Kavindo Prefs"; }

// With no file there the open fails and the result is an empty array, so a test that compares two
// reads first asserts that the old one is not empty.
QByteArray readPrefs() {
  QFile f(prefsPath());
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

void writePrefsFile(const QByteArray& bytes) {
  // Opening a file for writing creates the file but not its folder, and SetUp has removed the
  // folder.
  QDir().mkpath(QFileInfo(prefsPath()).path());
  QFile f(prefsPath());
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(bytes);
}

// The file's fields as bytes, big-endian.
struct Bytes {
  QByteArray data;
  Bytes& byte(int v) {
    // Keeping the low eight bits lets the wider writers pass shifted values unmasked, negative
    // ones included.
    data.append(static_cast<char>(v & 0xFF));
    return *this;
  }
  // High byte first. A negative number comes out in two's complement: -5 gives FF FB.
  Bytes& i16(int v) { return byte(v >> 8).byte(v); }
  Bytes& i32(uint32_t v) {
    return byte(static_cast<int>(v >> 24))
        .byte(static_cast<int>(v >> 16))
        .byte(static_cast<int>(v >> 8))
        .byte(static_cast<int>(v));
  }
  Bytes& b(bool v) { return byte(v ? 1 : 0); }
  // One length byte comes before the text, so a string can hold at most 255 bytes.
  Bytes& str(const QByteArray& s) {
    data.append(char(s.size()));
    data.append(s);
    return *this;
  }
  // Adds bytes without a length, so a test can state a length that does not match what follows.
  Bytes& raw(const QByteArray& s) {
    data.append(s);
    return *this;
  }
};

// The part that comes before the groups takes 16 bytes: 4 for the version with its length, 8 for
// the frame, 1 for the automatic flag, 2 for the count and 1 for the version check. Tests that cut
// the file rely on these offsets.
Bytes fixedPart(int left, int top, int width, int height, bool automatic, int count, bool autoCheck) {
  Bytes b;
  b.str("1.0").i16(left).i16(top).i16(width).i16(height).b(automatic).i16(count).b(autoCheck);
  return b;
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

// True if one screen shows at least 40 by 40 pixels of the window, enough to get hold of it.
// Pieces on different screens are not added up, and a frame that misses a screen gives an empty
// rectangle there.
bool reachable(const MainWindow& w) {
  const QRect frame(w.Left(), w.Top(), w.Width(), w.Height());
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect seen = screen->geometry().intersected(frame);
    if (seen.width() >= 40 && seen.height() >= 40) return true;
  }
  return false;
}

// Gives each test a window with default settings, no preferences file and scripted dialogs whose
// messages it can inspect. The tests share the window's class instance and Module1, so SetUp has
// to restore the settings an earlier test changed.
struct Prefs : testing::Test {
  MainWindow* w = nullptr;
  void SetUp() override {
    // Done before the window is asked for, so that a window opening now finds no settings from an
    // earlier test.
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
    // Handles events still queued after the closing, so that they do not run in the middle of the
    // next test.
    RunEventLoop();
  }
  // Each value differs from the one resetToDefaults sets, so a setting that is not written or not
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
    // The eight bytes include a zero and FF, so the length is given explicitly; a record treated
    // as a C string would end after "rec".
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
  // Starting from other values proves that RestoreDefaults resets the settings itself before it
  // writes them.
  setNonDefaults();
  w->RestoreDefaults();
  const QByteArray version = App().ShortVersion().toUtf8();
  Bytes expected;
  expected.str(version).i16(30).i16(50).i16(852).i16(480).b(true).i16(0).b(true);
  expected.b(true).str(defaultExtensions.toLatin1()).b(true).b(true);
  expected.b(true);
  expected.b(false).b(false);
  // The last group: a still duration of 3, then a record length of 3 and the three letters that
  // stand for no alias.
  expected.i16(3).i32(3).raw("nil");
  EXPECT_EQ(readPrefs().toHex(' '), expected.data.toHex(' '));
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
  EXPECT_TRUE(w->AutoNumMovies().Value());
  EXPECT_EQ(w->NumDisplayedMoviesField().Text(), "");
  EXPECT_EQ(Module1.iPhotoAlias, "nil");
}

TEST_F(Prefs, WithoutAFileNothingChanges) {
  // The result tells whether there was a file, not whether it was sound: a file of zero bytes
  // gives true in the damage test below.
  EXPECT_FALSE(w->ReadPrefs());
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(prefsPath()).path())) << "reading creates no folder";
  EXPECT_EQ(w->Width(), 852);
  EXPECT_EQ(w->Height(), 480);
  EXPECT_TRUE(w->AutoNumMovies().Value());
  EXPECT_EQ(Module1.ExtensionsString, defaultExtensions);
  EXPECT_EQ(Module1.iPhotoAlias, "nil");
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
}

TEST_F(Prefs, EverySettingSurvivesARoundTrip) {
  setNonDefaults();
  // The position is taken from the window rather than from the numbers set, in case the desktop
  // placed it elsewhere. The two asserts make sure it is still negative, as the test is about
  // signed coordinates.
  const int left = w->Left(), top = w->Top();
  ASSERT_LT(left, 0);
  ASSERT_LT(top, 0);
  w->WritePrefs();
  // Without this step the old values would still be in place, and the comparisons would pass even
  // if nothing were read.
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

TEST_F(Prefs, AFileEndingAfterAGroupKeepsTheDefaultsOfTheRest) {
  const Bytes fixed = fixedPart(40, 60, 900, 500, false, 12, false);
  const QByteArray g1 = Bytes().b(false).str("MOV").b(false).b(false).data;
  const QByteArray g2 = Bytes().b(false).data;
  const QByteArray g3 = Bytes().b(true).b(true).data;
  // The pass number is how many groups follow the fixed part. The fourth is not added, so the
  // still duration stays 3 and the alias "nil" throughout.
  for (int groups = 0; groups <= 3; ++groups) {
    resetToDefaults();
    QByteArray file = fixed.data;
    if (groups >= 1) file += g1;
    if (groups >= 2) file += g2;
    if (groups >= 3) file += g3;
    writePrefsFile(file);
    EXPECT_TRUE(w->ReadPrefs()) << groups;
    EXPECT_EQ(w->Width(), 900);
    EXPECT_EQ(w->NumDisplayedMoviesField().Text(), "12");
    EXPECT_FALSE(Module1.AutoCheckVersion);
    EXPECT_EQ(Module1.ExtensionsString, groups >= 1 ? "MOV" : defaultExtensions) << groups;
    // The file stores false over a default of true, so the setting is true only while its group is
    // absent. HideControlsWindow below works the other way round: true is stored over a default of
    // false.
    EXPECT_EQ(Module1.CrawlDeep, groups < 1) << groups;
    EXPECT_EQ(Module1.PlayOnRollover, groups < 2) << groups;
    EXPECT_EQ(Module1.HideControlsWindow, groups >= 3) << groups;
    EXPECT_EQ(Module1.SlideshowStillDuration, 3) << groups;
    EXPECT_EQ(Module1.iPhotoAlias, "nil");
  }
}

TEST_F(Prefs, WithAutomaticOnTheStoredCountIsIgnored) {
  w->NumDisplayedMoviesField().SetText("");
  // The stored count is 24 but the automatic flag is true, so the field must stay empty.
  writePrefsFile(fixedPart(30, 50, 852, 480, true, 24, true).data);
  EXPECT_TRUE(w->ReadPrefs());
  EXPECT_TRUE(w->AutoNumMovies().Value());
  EXPECT_EQ(w->NumDisplayedMoviesField().Text(), "");
}

TEST_F(Prefs, DamagedFilesNeverCrashOrLoseTheWindow) {
  const QByteArray fixed = fixedPart(100, 120, 900, 500, true, 0, false).data;
  const QByteArray upToGroup3 = fixed + Bytes().b(false).str("MOV").b(false).b(false).b(false).b(true).b(true).data;
  struct Case {
    const char* what;
    QByteArray file;
    int width;
    bool group3Read;
  };
  // The bytes run out at a different field in each case. FF claims a version of 255 bytes where 3
  // follow. The first 8 bytes of the fixed part end after the top, so the width stays 852. In
  // group 1 the list claims 9 bytes and has 2. In the alias cases the duration of 9 can be read,
  // but the record after it cannot, so the duration must stay 3.
  const std::vector<Case> cases = {
      {"zero bytes", QByteArray(), 852, false},
      {"a version longer than the file",
       QByteArray("\xff"
                  "1.0",
                  4),
       852, false},
      {"cut inside the fixed part", fixed.left(8), 852, false},
      {"cut inside group 1", fixed + QByteArray("\x01\x09MO", 4), 900, false},
      {"an alias length past the end", upToGroup3 + Bytes().i16(9).i32(100).raw("short").data, 900, true},
      {"a huge alias length", upToGroup3 + Bytes().i16(9).i32(0xFFFFFFFFu).raw("x").data, 900, true},
      {"an alias length cut short", upToGroup3 + Bytes().i16(9).byte(0).byte(0).data, 900, true},
      // Every field reads as something: a negative width and true flags, then a length past the end.
      {"noise", QByteArray(4096, '\xa5'), 852, true},
  };
  for (const Case& c : cases) {
    // The window and Module1 keep what the previous case applied, so each case has to start from
    // the defaults again.
    resetToDefaults();
    writePrefsFile(c.file);
    EXPECT_TRUE(w->ReadPrefs()) << c.what;
    EXPECT_GE(w->Width(), w->MinWidth()) << c.what;
    EXPECT_GE(w->Height(), w->MinHeight()) << c.what;
    EXPECT_TRUE(reachable(*w)) << c.what;
    EXPECT_EQ(w->Width(), c.width) << c.what;
    // The default is false, while both the prepared third group and the noise byte read as true;
    // the flag therefore shows whether reading got that far.
    EXPECT_EQ(Module1.HideControlsWindow, c.group3Read) << c.what;
    EXPECT_EQ(Module1.SlideshowStillDuration, 3) << c.what << ": an incomplete group is not applied";
    EXPECT_EQ(Module1.iPhotoAlias, "nil") << c.what;
  }
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
}

TEST_F(Prefs, AFrameOffEveryScreenOrBelowTheMinimumIsMended) {
  // The position lies far off any screen, and both the width of 10 and the height of -5 are below
  // the minimum, so place and size must be corrected together.
  writePrefsFile(fixedPart(30000, -30000, 10, -5, true, 0, true).data);
  EXPECT_TRUE(w->ReadPrefs());
  EXPECT_EQ(w->Width(), w->MinWidth());
  EXPECT_EQ(w->Height(), w->MinHeight());
  EXPECT_TRUE(reachable(*w));
}

TEST_F(Prefs, TheNilRecordIsExactlyThreeBytes) {
  const QByteArray upToGroup4 = fixedPart(30, 50, 852, 480, true, 0, true).data +
                                Bytes().b(true).str("JPG").b(true).b(true).b(true).b(false).b(false).data;
  // "nil" means no alias and leaves the setting alone. Other letter case, an empty record or a
  // fourth byte make it an ordinary record, which replaces the setting.
  const std::vector<std::pair<QByteArray, QString>> cases = {
      {"nil", "previous"},
      {"NIL", "NIL"},
      {"", ""},
      {QByteArray("nil\0", 4), AliasRecordToString(QByteArray("nil\0", 4))}};
  for (const auto& [record, expected] : cases) {
    // A value found in none of the records, so a setting left alone can be told from one
    // overwritten.
    Module1.iPhotoAlias = "previous";
    writePrefsFile(upToGroup4 + Bytes().i16(5).i32(record.size()).raw(record).data);
    EXPECT_TRUE(w->ReadPrefs());
    EXPECT_EQ(Module1.iPhotoAlias, expected) << record.toHex().constData();
    // The duration in the same group is applied even when the record says there is no alias.
    EXPECT_EQ(Module1.SlideshowStillDuration, 5);
  }
}

TEST_F(Prefs, ValuesThatDoNotFitAreClampedAndCutAtACharacter) {
  w->AutoNumMovies().SetValue(false);
  QString longList;
  // Each round adds five bytes, as Ö takes two in UTF-8, so the list ends at 300 bytes, above the
  // 255 that one length byte can state.
  while (longList.toUtf8().size() < 300)
    longList += QString::fromUtf8("MÖV ");
  Module1.ExtensionsString = longList;
  Module1.SlideshowStillDuration = 100000;
  // The field holds free text: numbers beyond 16 bits stop at the nearest limit, a fraction is
  // dropped, and text that is no number counts as 0.
  for (const auto& [typed, stored] :
       std::vector<std::pair<QString, int>>{{"99999", 32767}, {"-1e9", -32768}, {"12.9", 12}, {"x", 0}}) {
    w->NumDisplayedMoviesField().SetText(typed);
    w->WritePrefs();
    resetToDefaults();
    Module1.ExtensionsString = longList;
    EXPECT_TRUE(w->ReadPrefs());
    EXPECT_EQ(w->NumDisplayedMoviesField().Text(), QString::number(stored)) << typed.toStdString();
    // The reset has switched the automatic count on and the duration back to 3; both must be set
    // again before the next pass writes.
    w->AutoNumMovies().SetValue(false);
    Module1.SlideshowStillDuration = 100000;
  }
  // The last pass left 100000 in Module1, so the file is read once more over the defaults to see
  // the stored duration.
  resetToDefaults();
  EXPECT_TRUE(w->ReadPrefs());
  EXPECT_EQ(Module1.SlideshowStillDuration, 32767);
  EXPECT_LE(Module1.ExtensionsString.toUtf8().size(), 255);
  // A cut that would fall inside the two bytes of Ö gives up one byte more, hence 254 as the lower
  // bound.
  EXPECT_GE(Module1.ExtensionsString.toUtf8().size(), 254);
  EXPECT_TRUE(longList.startsWith(Module1.ExtensionsString)) << "cut between characters, never inside one";
}

TEST_F(Prefs, AFailedWriteSaysSoAndKeepsTheOldFile) {
  w->WritePrefs();
  const QByteArray old = readPrefs();
  ASSERT_FALSE(old.isEmpty());
  // A longer list makes the new content differ from the old file, so keeping the old one can be
  // told from a successful write.
  Module1.ExtensionsString = QString(200, 'A');

  {
    // The limit ends with this block, so the checks after it work with files as usual.
    const FileSizeLimit limit;
    w->WritePrefs();
  }

  EXPECT_EQ(ScriptedDialogs::Current().Messages, QStringList{"NilObject in Write Prefs"});
  EXPECT_EQ(readPrefs(), old);
  EXPECT_EQ(QDir(QFileInfo(prefsPath()).path()).entryList(QDir::Files), QStringList{"Kavindo Prefs"})
      << "no scratch file left behind";
}
