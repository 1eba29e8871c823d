#include "shell/VersionFile.h"

#include <gtest/gtest.h>

TEST(VersionFile, LinesEndAtCrLfOrCrLfAndOnlyAnotherVersionIsOffered) {
  struct Case {
    const char* what;
    QByteArray body;
    bool offered;
    QString version, address, features;
    bool hasFeatures;
  };
  const Case cases[] = {
      {"same version", "1.0b\nhttps://example.org/get\nFaster::Smaller", false, "1.0b", "https://example.org/get",
       "Faster::Smaller", true},
      {"same version, other case", "1.0B\nhttps://example.org/get", false, "1.0B", "https://example.org/get", "",
       false},
      {"lower version", "0.9\nhttps://example.org/get\nOlder", true, "0.9", "https://example.org/get", "Older", true},
      {"trailing blank", "1.0b \nhttps://example.org/x\ny", true, "1.0b ", "https://example.org/x", "y", true},
      {"two lines", "9.9\nhttps://example.org/two\n", true, "9.9", "https://example.org/two", "", false},
      {"one line: no address", "9.8", false, "9.8", "", "", false},
      {"a web page", "<!DOCTYPE html>\n<html><body>Moved</body></html>\n", false, "<!DOCTYPE html>",
       "<html><body>Moved</body></html>", "", false},
      {"an address with a user part", "9.5\nhttp://official.example:443@other/\n", false, "9.5",
       "http://official.example:443@other/", "", false},
      {"a version of 255 characters", QByteArray(255, '7') + "\nhttps://example.org/get", true, QString(255, '7'),
       "https://example.org/get", "", false},
      {"a version of 256 characters", QByteArray(256, '7') + "\nhttps://example.org/get", false, QString(256, '7'),
       "https://example.org/get", "", false},
      {"CR LF", "9.6\r\nhttps://example.org/crlf\r\nA::B\r\n", true, "9.6", "https://example.org/crlf", "A::B", true},
      {"CR alone", "9.7\rhttps://example.org/cr\rC", true, "9.7", "https://example.org/cr", "C", true},
      {"empty", "", false, "", "", "", false},
      {"an empty first line", "\nhttps://example.org/get\nx", false, "", "https://example.org/get", "x", true},
  };
  for (const Case& c : cases) {
    const VersionFile::Lines lines = VersionFile::Read(c.body);
    EXPECT_EQ(lines.version, c.version) << c.what;
    EXPECT_EQ(lines.address, c.address) << c.what;
    EXPECT_EQ(lines.features, c.features) << c.what;
    EXPECT_EQ(lines.hasFeatures, c.hasFeatures) << c.what;
    EXPECT_EQ(VersionFile::OffersNewVersion("1.0b", lines), c.offered) << c.what;
  }
}
