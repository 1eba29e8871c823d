#include "shell/PrefsFile.h"
#include "support/PrefsBytes.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
const QString defaultExtensions = "JPG TXT PSD PICT TIF PDF PNG RTF GIF";
} // namespace

TEST(PrefsFile, TheDefaultsAreWrittenFieldByField) {
  Bytes expected;
  expected.str("1.0").i16(30).i16(50).i16(852).i16(480).b(true).i16(0).b(true);
  expected.b(true).str(defaultExtensions.toLatin1()).b(true).b(true);
  expected.b(true);
  expected.b(false).b(false);
  // The still duration, then the record behind a four-byte length.
  expected.i16(3).i32(3).raw("nil");
  // A default-made Settings must hold the same defaults spelled out above. Spaced hex makes a
  // differing byte easy to find in the failure message.
  EXPECT_EQ(PrefsFile::Write("1.0", PrefsFile::Settings()).toHex(' '), expected.data.toHex(' '));
}

TEST(PrefsFile, EverySettingSurvivesARoundTrip) {
  PrefsFile::Settings s;
  s.left = -200;
  s.top = -30;
  s.width = 1000;
  s.height = 600;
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
  s.alias = QByteArray("rec\0ord\xff", 8);
  const PrefsFile::Stored r = PrefsFile::Read(PrefsFile::Write("2.5", s));
  EXPECT_EQ(r.left, -200);
  EXPECT_EQ(r.top, -30);
  EXPECT_EQ(r.width, 1000);
  EXPECT_EQ(r.height, 600);
  EXPECT_EQ(r.automatic, false);
  EXPECT_EQ(r.count, 24);
  EXPECT_EQ(r.autoCheckVersion, false);
  EXPECT_EQ(r.showMovieInfo, false);
  EXPECT_EQ(r.extensions, QString::fromUtf8("TXT Ünïcode"));
  EXPECT_EQ(r.slideShowIsAuto, false);
  EXPECT_EQ(r.crawlDeep, false);
  EXPECT_EQ(r.playOnRollover, false);
  EXPECT_EQ(r.moveFilesOnDrag, true);
  EXPECT_EQ(r.hideControlsWindow, true);
  EXPECT_EQ(r.stillDuration, 7);
  EXPECT_EQ(r.alias, QByteArray("rec\0ord\xff", 8)) << "the record comes back byte for byte";
  EXPECT_FALSE(r.damaged);
}

TEST(PrefsFile, AFileEndingAfterAGroupHoldsNothingOfTheRest) {
  const Bytes fixed = fixedPart(40, 60, 900, 500, false, 12, false);
  const QByteArray g1 = Bytes().b(false).str("MOV").b(false).b(false).data;
  const QByteArray g2 = Bytes().b(false).data;
  const QByteArray g3 = Bytes().b(true).b(true).data;
  for (int groups = 0; groups <= 3; ++groups) {
    QByteArray file = fixed.data;
    if (groups >= 1) file += g1;
    if (groups >= 2) file += g2;
    if (groups >= 3) file += g3;
    const PrefsFile::Stored r = PrefsFile::Read(file);
    EXPECT_EQ(r.width, 900) << groups;
    EXPECT_EQ(r.count, 12) << groups;
    EXPECT_EQ(r.autoCheckVersion, false) << groups;
    EXPECT_EQ(r.crawlDeep.has_value(), groups >= 1) << groups;
    if (groups >= 1) {
      EXPECT_EQ(r.extensions, "MOV");
    }
    EXPECT_EQ(r.playOnRollover.has_value(), groups >= 2) << groups;
    EXPECT_EQ(r.hideControlsWindow.has_value(), groups >= 3) << groups;
    EXPECT_FALSE(r.stillDuration) << groups;
    EXPECT_FALSE(r.damaged) << groups << ": an older version's file is whole";
  }
}

TEST(PrefsFile, DamagedBytesYieldEveryFieldReadWhole) {
  const QByteArray fixed = fixedPart(100, 120, 900, 500, true, 0, false).data;
  const QByteArray upToGroup3 = fixed + Bytes().b(false).str("MOV").b(false).b(false).b(false).b(true).b(true).data;
  const QByteArray whole = upToGroup3 + Bytes().i16(9).i32(3).raw("nil").data;
  struct Case {
    const char* what;
    QByteArray file;
    std::optional<int> width;
    bool group3Read;
    std::optional<int> stillDuration;
  };
  const std::vector<Case> cases = {
      {"zero bytes", QByteArray(), std::nullopt, false, std::nullopt},
      {"a version longer than the file",
       QByteArray("\xff"
                  "1.0",
                  4),
       std::nullopt, false, std::nullopt},
      {"cut inside the fixed part", fixed.left(8), std::nullopt, false, std::nullopt},
      {"cut inside group 1", fixed + QByteArray("\x01\x09MO", 4), 900, false, std::nullopt},
      {"an alias length past the end", upToGroup3 + Bytes().i16(9).i32(100).raw("short").data, 900, true, 9},
      {"a huge alias length", upToGroup3 + Bytes().i16(9).i32(0xFFFFFFFFu).raw("x").data, 900, true, 9},
      {"an alias length cut short", upToGroup3 + Bytes().i16(9).byte(0).byte(0).data, 900, true, 9},
      {"bytes after the last field", whole + "x", 900, true, 9},
      // Every field reads as something: a negative width and true flags, then a length past the end.
      {"noise", QByteArray(4096, '\xa5'), static_cast<int16_t>(0xa5a5), true, static_cast<int16_t>(0xa5a5)},
  };
  for (const Case& c : cases) {
    const PrefsFile::Stored r = PrefsFile::Read(c.file);
    EXPECT_TRUE(r.damaged) << c.what;
    EXPECT_EQ(r.width, c.width) << c.what;
    EXPECT_EQ(r.hideControlsWindow.has_value(), c.group3Read) << c.what;
    EXPECT_EQ(r.stillDuration, c.stillDuration) << c.what << ": a field before the damage is read";
    EXPECT_EQ(r.alias.has_value(), QByteArray(c.what) == "bytes after the last field") << c.what;
  }
  const PrefsFile::Stored cut = PrefsFile::Read(fixed.left(8));
  EXPECT_EQ(cut.left, 100) << "the fields before the cut are read";
  EXPECT_EQ(cut.top, 120);
  EXPECT_FALSE(cut.width);
  const PrefsFile::Stored inGroup1 = PrefsFile::Read(fixed + QByteArray("\x01\x09MO", 4));
  EXPECT_EQ(inGroup1.showMovieInfo, true) << "the group's first field, read whole, is kept";
  EXPECT_FALSE(inGroup1.extensions);
  EXPECT_FALSE(PrefsFile::Read(whole).damaged);
}

// Whether a close would change what the next start reads. `opened` stands for what the opening made of
// the file; the current settings are compared with the file's.
TEST(PrefsFile, OnlyASettingTheNextStartWouldReadDifferentlyIsAChange) {
  PrefsFile::Settings held;
  held.left = 5000; // mended at the opening to fit the screen
  held.stillDuration = 7;
  PrefsFile::Settings opened = held;
  opened.left = 700;
  struct Case {
    const char* what;
    void (*change)(PrefsFile::Settings&);
    bool unchanged;
  };
  const std::vector<Case> cases = {
      {"nothing: the frame as the opening mended it", [](PrefsFile::Settings&) {}, true},
      {"the frame as the file holds it", [](PrefsFile::Settings& s) { s.left = 5000; }, true},
      {"the count shown while Automatic is on", [](PrefsFile::Settings& s) { s.count = 36; }, true},
      {"a frame moved by the user", [](PrefsFile::Settings& s) { s.left = 701; }, false},
      {"a still duration", [](PrefsFile::Settings& s) { s.stillDuration = 3; }, false},
      {"Automatic turned off", [](PrefsFile::Settings& s) { s.automatic = false; }, false},
      {"an extension list", [](PrefsFile::Settings& s) { s.extensions = "TXT"; }, false},
      {"a record", [](PrefsFile::Settings& s) { s.alias = "record"; }, false},
  };
  for (const Case& c : cases) {
    PrefsFile::Settings now = held;
    now.left = 700;
    c.change(now);
    EXPECT_EQ(PrefsFile::Unchanged(now, held, {opened}), c.unchanged) << c.what;
  }
  // With Automatic off the count is read, so it counts.
  held.automatic = opened.automatic = false;
  held.count = opened.count = 24;
  PrefsFile::Settings now = held;
  now.count = 24.4;
  EXPECT_TRUE(PrefsFile::Unchanged(now, held, {opened})) << "the file keeps whole numbers";
  now.count = 30;
  EXPECT_FALSE(PrefsFile::Unchanged(now, held, {opened}));
}

TEST(PrefsFile, ValuesThatDoNotFitAreClampedAndCutAtACharacter) {
  QString longList;
  while (longList.toUtf8().size() < 300)
    longList += QString::fromUtf8("MÖV ");
  PrefsFile::Settings s;
  s.extensions = longList;
  s.stillDuration = 100000;
  s.left = -100000;
  for (const auto& [typed, stored] : std::vector<std::pair<double, int>>{
           {99999, 32767}, {-1e9, -32768}, {12.9, 12}, {-12.9, -12}, {1e10, 32767}, {0, 0}}) {
    s.count = typed;
    const PrefsFile::Stored r = PrefsFile::Read(PrefsFile::Write("1.0", s));
    EXPECT_EQ(r.count, stored) << typed;
    EXPECT_EQ(r.left, -32768);
    EXPECT_EQ(r.stillDuration, 32767);
    ASSERT_TRUE(r.extensions);
    const QString extensions = *r.extensions;
    EXPECT_LE(extensions.toUtf8().size(), 255);
    EXPECT_GE(extensions.toUtf8().size(), 254);
    EXPECT_TRUE(longList.startsWith(extensions)) << "cut between characters, never inside one";
  }
}
