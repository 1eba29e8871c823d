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
  expected.i16(3).i32(3).raw("nil");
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
  ASSERT_TRUE(r.group1);
  EXPECT_FALSE(r.group1->showMovieInfo);
  EXPECT_EQ(r.group1->extensions, QString::fromUtf8("TXT Ünïcode"));
  EXPECT_FALSE(r.group1->slideShowIsAuto);
  EXPECT_FALSE(r.group1->crawlDeep);
  EXPECT_EQ(r.playOnRollover, false);
  EXPECT_EQ(r.group3, std::make_pair(true, true));
  ASSERT_TRUE(r.group4);
  EXPECT_EQ(r.group4->stillDuration, 7);
  EXPECT_EQ(r.group4->alias, QByteArray("rec\0ord\xff", 8)) << "the record comes back byte for byte";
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
    EXPECT_EQ(r.group1.has_value(), groups >= 1) << groups;
    if (groups >= 1) {
      ASSERT_TRUE(r.group1) << groups;
      EXPECT_EQ(r.group1->extensions, "MOV");
    }
    EXPECT_EQ(r.playOnRollover.has_value(), groups >= 2) << groups;
    EXPECT_EQ(r.group3.has_value(), groups >= 3) << groups;
    EXPECT_FALSE(r.group4) << groups;
  }
}

TEST(PrefsFile, DamagedBytesYieldOnlyWhatWasReadWhole) {
  const QByteArray fixed = fixedPart(100, 120, 900, 500, true, 0, false).data;
  const QByteArray upToGroup3 = fixed + Bytes().b(false).str("MOV").b(false).b(false).b(false).b(true).b(true).data;
  struct Case {
    const char* what;
    QByteArray file;
    std::optional<int> width;
    bool group3Read;
  };
  const std::vector<Case> cases = {
      {"zero bytes", QByteArray(), std::nullopt, false},
      {"a version longer than the file",
       QByteArray("\xff"
                  "1.0",
                  4),
       std::nullopt, false},
      {"cut inside the fixed part", fixed.left(8), std::nullopt, false},
      {"cut inside group 1", fixed + QByteArray("\x01\x09MO", 4), 900, false},
      {"an alias length past the end", upToGroup3 + Bytes().i16(9).i32(100).raw("short").data, 900, true},
      {"a huge alias length", upToGroup3 + Bytes().i16(9).i32(0xFFFFFFFFu).raw("x").data, 900, true},
      {"an alias length cut short", upToGroup3 + Bytes().i16(9).byte(0).byte(0).data, 900, true},
      // Every field reads as something: a negative width and true flags, then a length past the end.
      {"noise", QByteArray(4096, '\xa5'), static_cast<int16_t>(0xa5a5), true},
  };
  for (const Case& c : cases) {
    const PrefsFile::Stored r = PrefsFile::Read(c.file);
    EXPECT_EQ(r.width, c.width) << c.what;
    EXPECT_EQ(r.group3.has_value(), c.group3Read) << c.what;
    EXPECT_FALSE(r.group4) << c.what << ": an incomplete group is not read";
  }
  const PrefsFile::Stored cut = PrefsFile::Read(fixed.left(8));
  EXPECT_EQ(cut.left, 100) << "the fields before the cut are read";
  EXPECT_EQ(cut.top, 120);
  EXPECT_FALSE(cut.width);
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
    ASSERT_TRUE(r.group4);
    EXPECT_EQ(r.group4->stillDuration, 32767);
    ASSERT_TRUE(r.group1);
    const QString extensions = r.group1->extensions;
    EXPECT_LE(extensions.toUtf8().size(), 255);
    EXPECT_GE(extensions.toUtf8().size(), 254);
    EXPECT_TRUE(longList.startsWith(extensions)) << "cut between characters, never inside one";
  }
}
