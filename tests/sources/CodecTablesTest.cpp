#include "sources/CodecTables.h"
#include "platform/media/QTComponentInformationMBS.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {
// Walks a given component list the way the real walk does.
struct ListWalker {
  std::vector<QTComponentInformationMBS::Component> components;
  QString type;
  size_t next = 0;
  QTComponentInformationMBS::Component current;

  bool NextComponentOfType(const QString& t) {
    if (t != type) {
      type = t;
      next = 0;
    }
    while (next < components.size()) {
      current = components[next++];
      if (current.type == t) return true;
    }
    return false;
  }
  QString Type() const { return current.type; }
  QString SubType() const { return current.subType; }
  QString Manufacturer() const { return current.manufacturer; }
  QString Name() const { return current.name; }
  QString Info() const { return current.info; }
};

QTComponentInformationMBS::Component Component(const QString& type, const QString& code, const QString& name) {
  return {type, code, "test", name, "info of " + name};
}
} // namespace

TEST(CodecTables, TheRealWalkNamesTheFixturesCodes) {
  Array2D<QString> video, audio;
  QTComponentInformationMBS walk;
  CodecTables::FillBoth(walk, video, audio);
  ASSERT_GE(video.Ubound(1), 0);
  ASSERT_GE(audio.Ubound(1), 0);
  EXPECT_EQ(video.Ubound(2), 4);
  for (int row = 0; row <= video.Ubound(1); ++row)
    EXPECT_EQ(video(row, 0), "imdc");
  for (int row = 0; row <= audio.Ubound(1); ++row)
    EXPECT_EQ(audio(row, 0), "sdec");

  const auto name = [&](const QString& media, const QString& code) {
    return CodecTables::NameOf(video, audio, media, code);
  };
  // The codes the test fixtures carry.
  EXPECT_NE(name("vide", "avc1"), QString("avc1"));
  EXPECT_TRUE(name("vide", "avc1")->contains("H.264")) << name("vide", "avc1")->toStdString();
  EXPECT_NE(name("vide", "mp4v"), QString("mp4v"));
  EXPECT_TRUE(name("soun", "mp4a")->contains("AAC")) << name("soun", "mp4a")->toStdString();

  // "raw " carries a blank: sound codes are trimmed on both sides, video codes compare as they stand.
  const std::optional<QString> raw = name("soun", "raw");
  ASSERT_TRUE(raw);
  EXPECT_NE(*raw, "raw");
  EXPECT_EQ(name("soun", " raw  "), raw);
  EXPECT_NE(name("vide", "raw "), QString("raw "));
  EXPECT_EQ(name("vide", "raw"), QString("raw"));

  EXPECT_EQ(name("vide", "zzzz"), QString("zzzz"));
  EXPECT_EQ(name("soun", " zz "), QString(" zz ")) << "an unknown sound code is shown untrimmed";
  EXPECT_EQ(name("tmcd", "tmcd"), std::nullopt);
  EXPECT_EQ(name("text", "avc1"), std::nullopt);
  EXPECT_EQ(name("sbtl", "tx3g"), std::nullopt);
}

TEST(CodecTables, TheRealWalkHasNoDuplicateCodes) {
  Array2D<QString> video, audio;
  QTComponentInformationMBS walk;
  CodecTables::FillBoth(walk, video, audio);
  for (const Array2D<QString>* table : {&video, &audio}) {
    QSet<QString> codes;
    for (int row = 0; row <= table->Ubound(1); ++row) {
      EXPECT_EQ((*table)(row, 1).size(), 4);
      EXPECT_FALSE(codes.contains((*table)(row, 1))) << (*table)(row, 1).toStdString();
      codes.insert((*table)(row, 1));
    }
  }
}

TEST(CodecTables, ThroughTheSeam) {
  struct Case {
    const char* what;
    std::vector<QTComponentInformationMBS::Component> components;
    int videoRows, audioRows;
    QString media, code, shown;
  };
  std::vector<QTComponentInformationMBS::Component> many;
  for (int i = 0; i < 1001; ++i)
    many.push_back(Component("imdc", QString("v%1").arg(i, 3, 10, QChar('0')), QString("video %1").arg(i)));
  many.push_back(Component("sdec", "snd ", "the sound"));
  const std::vector<Case> cases = {
      {"no rows", {}, 0, 0, "vide", "avc1", "avc1"},
      {"no rows, sound", {}, 0, 0, "soun", " mp4a", " mp4a"},
      {"two rows of one code: the first names it",
       {Component("imdc", "avc1", "first"), Component("imdc", "avc1", "second")},
       2,
       0,
       "vide",
       "avc1",
       "first"},
      {"a sound row with blanks", {Component("sdec", " ulw", "mu-law")}, 0, 1, "soun", "ulw ", "mu-law"},
      {"codes differ in case", {Component("imdc", "MJPA", "upper")}, 1, 0, "vide", "mjpa", "upper"},
      {"sound codes differ in case and blanks", {Component("sdec", "MP4A", "aac")}, 0, 1, "soun", " mp4a", "aac"},
      {"a video code keeps its blanks", {Component("imdc", "avc1", "h264")}, 1, 0, "vide", "AVC1 ", "AVC1 "},
      {"the media type in capitals", {Component("imdc", "avc1", "h264")}, 1, 0, "VIDE", "avc1", "h264"},
      {"1001 video rows, and the sound table still built", many, 1001, 1, "soun", "snd", "the sound"},
      {"the 1001st row is named", many, 1001, 1, "vide", "v1000", "video 1000"},
  };
  for (const Case& c : cases) {
    ListWalker walker;
    walker.components = c.components;
    Array2D<QString> video(0, 3), audio(0, 3);
    CodecTables::FillBoth(walker, video, audio);
    EXPECT_EQ(video.Ubound(1) + 1, c.videoRows) << c.what;
    EXPECT_EQ(audio.Ubound(1) + 1, c.audioRows) << c.what;
    EXPECT_EQ(CodecTables::NameOf(video, audio, c.media, c.code), c.shown) << c.what;
  }
}

TEST(CodecTables, BeforeTheyAreBuiltCodesShowAsThemselves) {
  const Array2D<QString> video(0, 3), audio(0, 3);
  EXPECT_EQ(CodecTables::NameOf(video, audio, "vide", "avc1"), QString("avc1"));
  EXPECT_EQ(CodecTables::NameOf(video, audio, "soun", "mp4a"), QString("mp4a"));
}
