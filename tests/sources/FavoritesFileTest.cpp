/*
 * Checks the favorites file's encoder, parser and reader against bytes laid out by hand. The
 * layout is one byte of version length, the version, a two-byte count, then for each favorite a
 * four-byte alias length, the alias, a four-byte name length and the name in UTF-8, with the
 * numbers big-endian. Int and Record build this apart from Encode, so a mistake shared by Encode
 * and Parse still shows. The later tests break such bytes in known places and compare what Parse
 * recovers and whether it reports damage.
 */
#include "sources/FavoritesFile.h"
#include "platform/desktop/MacAlias.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using FavoritesFile::Favorite;

namespace {
// Writes the low bytes of value, highest first. The cast to unsigned keeps the two's complement
// pattern, so a negative length or count can be forged: Int(-3, 2) gives FF FD.
QByteArray Int(int64_t value, int bytes) {
  QByteArray out;
  for (int i = bytes - 1; i >= 0; --i)
    out.append(static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF));
  return out;
}

// Both lengths count bytes, not characters, so the name has to be UTF-8 already.
QByteArray Record(const QByteArray& alias, const QByteArray& name) {
  return Int(alias.size(), 4) + alias + Int(name.size(), 4) + name;
}

// The length is given because a plain C string would end at the NUL, after three of the eight
// bytes.
const QByteArray aliasWithNul = QByteArray("rec\0ord\xff", 8);
} // namespace

TEST(FavoritesFile, ThreeFavoritesRoundTripByteForByte) {
  const std::vector<Favorite> favorites = {
      {aliasWithNul, QString::fromUtf8("Ferien in Zürich")},
      {QByteArray("\0\0\0", 3), QString::fromUtf8("映画 🎬")},
      {QByteArray(), QString()},
  };
  const QByteArray bytes = FavoritesFile::Encode("1.5", favorites);
  // The literal is split after \x03 because a hex escape takes every hex digit that follows, and
  // the 1 of the version would join it. The same split recurs below.
  const QByteArray expected = QByteArray("\x03"
                                         "1.5",
                                         4) +
                              Int(3, 2) + Record(aliasWithNul, "Ferien in Z\xc3\xbcrich") +
                              Record(QByteArray("\0\0\0", 3), QString::fromUtf8("映画 🎬").toUtf8()) + Record({}, {});
  EXPECT_EQ(bytes, expected);

  const FavoritesFile::Parsed parsed = FavoritesFile::Parse(bytes);
  EXPECT_FALSE(parsed.damaged);
  // An assertion that stops the test, since the loop indexes three entries. The third favorite is
  // empty in both fields, yet its eight zero bytes must come back as a record.
  ASSERT_EQ(parsed.favorites.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(parsed.favorites[i].alias, favorites[i].alias) << i;
    EXPECT_EQ(parsed.favorites[i].name, favorites[i].name) << i;
  }
  EXPECT_EQ(FavoritesFile::Encode("1.5", parsed.favorites), bytes);
}

TEST(FavoritesFile, NoFavoritesIsThreeBytesAndTheVersion) {
  const QByteArray bytes = FavoritesFile::Encode("2.0.1", {});
  // One length byte, five of version and two of a zero count make eight. The explicit size keeps
  // the zeros at the end.
  EXPECT_EQ(bytes, QByteArray("\x05"
                              "2.0.1\0\0",
                              8));
  EXPECT_EQ(bytes.size(), 3 + 5);
  // The version is cut to 255 bytes between characters.
  const QByteArray longVersion = FavoritesFile::Encode(QString(200, QChar(0x00FC)), {});
  // Each ü takes two bytes, so 127 of them fill 254 and the next would need 256. The cast matters
  // where char is signed: 254 would read as -2.
  EXPECT_EQ(static_cast<uchar>(longVersion[0]), 254);
  EXPECT_EQ(longVersion.size(), 1 + 254 + 2);
}

TEST(FavoritesFile, AtMostTheCountFieldsWorthIsWritten) {
  const std::vector<Favorite> favorites(FavoritesFile::MaxSaved + 3, Favorite{"a", "n"});
  const QByteArray bytes = FavoritesFile::Encode("1", favorites);
  // With a one-character version the count starts at offset 2. 32767 is 7F FF, the highest value a
  // signed two-byte field holds.
  EXPECT_EQ(bytes.mid(2, 2), Int(32767, 2)) << "never a wrapped count";
  const FavoritesFile::Parsed parsed = FavoritesFile::Parse(bytes);
  EXPECT_FALSE(parsed.damaged);
  EXPECT_EQ(parsed.favorites.size(), 32767u);
}

TEST(FavoritesFile, DamagedFilesKeepTheCompleteRecords) {
  const QByteArray head = QByteArray("\x03"
                                     "1.0",
                                     4);
  const QByteArray one = Record("alias-1", "One");
  const QByteArray two = Record(aliasWithNul, "Two");
  struct Case {
    const char* what;
    QByteArray bytes;
    size_t kept;
    bool damaged;
  };
  // The count N does not decide how many records are kept: with N at 1, 5 or -3, two whole records
  // still give two. A record that is cut, or whose length is negative or beyond the data, is
  // dropped while those before it stay. In the last case the bytes "trai" would be a length far
  // beyond the file, so no second record comes of them.
  const std::vector<Case> cases = {
      {"empty file", {}, 0, true},
      {"cut in V",
       QByteArray("\x05"
                  "1.",
                  3),
       0, true},
      {"cut in N", head + QByteArray(1, '\0'), 0, true},
      {"cut in the first record's A", head + Int(2, 2) + Int(7, 4).left(2), 0, true},
      {"cut in the second record's name", head + Int(2, 2) + one + two.left(two.size() - 1), 1, true},
      {"N negative", head + Int(-3, 2) + one + two, 2, true},
      {"N negative, the records cut", head + Int(-1, 2) + one + two.left(5), 1, true},
      {"N above the records", head + Int(5, 2) + one + two, 2, true},
      {"N below the records", head + Int(1, 2) + one + two, 2, true},
      {"A negative", head + Int(2, 2) + one + Int(-1, 4) + QByteArray(8, 'x'), 1, true},
      {"A huge", head + Int(2, 2) + one + Int(0x7fffffff, 4) + QByteArray(8, 'x'), 1, true},
      {"M negative", head + Int(1, 2) + Int(1, 4) + "a" + Int(-8, 4), 0, true},
      {"bytes after the last record", head + Int(1, 2) + one + "trailing", 1, true},
  };
  for (const Case& c : cases) {
    const FavoritesFile::Parsed parsed = FavoritesFile::Parse(c.bytes);
    EXPECT_EQ(parsed.favorites.size(), c.kept) << c.what;
    EXPECT_EQ(parsed.damaged, c.damaged) << c.what;
    // The surviving first record must be intact as well as counted. With nothing kept there is no
    // element to look at.
    if (c.kept >= 1) {
      EXPECT_EQ(parsed.favorites[0].alias, "alias-1") << c.what;
      EXPECT_EQ(parsed.favorites[0].name, "One") << c.what;
    }
  }
  // A name that is not UTF-8 reads with replacement characters, never as a fault.
  const auto bad = FavoritesFile::Parse(head + Int(1, 2) +
                                        Record("a", "x\xff"
                                                    "y"));
  ASSERT_EQ(bad.favorites.size(), 1u);
  // The lone FF byte becomes U+FFFD, which is EF BF BD in UTF-8, and its neighbours x and y stay.
  EXPECT_EQ(bad.favorites[0].name, QString::fromUtf8("x\xef\xbf\xbdy"));
}

TEST(FavoritesFile, ReadsRegularFilesOnly) {
  Fixtures fx;
  // Starts with old content to show that a missing file empties the buffer instead of leaving it
  // as it was.
  QByteArray data = "left over";
  EXPECT_EQ(FavoritesFile::ReadBytes(FolderItem(fx.Path("absent")), data), FavoritesFile::ReadOutcome::Missing);
  EXPECT_TRUE(data.isEmpty());

  // A blocking open of a FIFO for reading waits until a writer comes, so a reader that simply
  // opened the path would hang the test here.
  const QString fifo = fx.Fifo("FavsFile");
  EXPECT_EQ(FavoritesFile::ReadBytes(FolderItem(fifo), data), FavoritesFile::ReadOutcome::Unreadable)
      << "a FIFO with no writer is refused at once";
  EXPECT_EQ(FavoritesFile::ReadBytes(FolderItem(fx.Dir()), data), FavoritesFile::ReadOutcome::Unreadable);

  const QString file = fx.Text("plain", QByteArray("\x01"
                                                   "1\0\0",
                                                   4));
  EXPECT_EQ(FavoritesFile::ReadBytes(FolderItem(file), data), FavoritesFile::ReadOutcome::Read);
  EXPECT_EQ(data, QByteArray("\x01"
                             "1\0\0",
                             4));
}

TEST(FavoritesFile, ABigFileIsReadOnlyToTheLimit) {
  Fixtures fx;
  const QString path = fx.Path("big");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Growing the file by resize gives it the size without writing the content from here.
  ASSERT_TRUE(f.resize(FavoritesFile::MaxFileBytes + 4096));
  f.close();
  QByteArray data;
  EXPECT_EQ(FavoritesFile::ReadBytes(FolderItem(path), data), FavoritesFile::ReadOutcome::Read);
  // Hitting the limit is not reported: the outcome is still Read, and only the size shows that the
  // tail was left out.
  EXPECT_EQ(data.size(), FavoritesFile::MaxFileBytes);
}

// Every single damaged byte of a file of real records: each favorite reads as the bytes at its place
// hold it, so a damaged length loses none, and damage in a record's bytes stays in that record alone.
TEST(FavoritesFile, OneDamagedByteLosesNoRecord) {
  Fixtures fx;
  std::vector<Favorite> favorites;
  for (const QString& name : {QString("Trip"), QString::fromUtf8("Ferien Zürich"), QString("Work 2026")}) {
    const QString folder = fx.Dir() + "/" + name;
    // The folders really exist, because the alias records are made from them and not typed in by
    // hand.
    ASSERT_TRUE(QDir().mkpath(folder));
    MacAliasMBS alias;
    ASSERT_EQ(alias.Create(FolderItem(), FolderItem(folder)), 0);
    QByteArray record;
    ASSERT_TRUE(AliasRecordFromString(alias.GetRecord(), record));
    ASSERT_TRUE(record.startsWith("KVAL"));
    favorites.push_back({record, name});
  }
  const QByteArray good = FavoritesFile::Encode("1.0.3", favorites);
  // Where each record's fields lie.
  struct Place {
    qsizetype start, alias, name;
  };
  std::vector<Place> places;
  // The first record starts at offset 8, after the version's length byte, the five bytes of
  // "1.0.3" and the two-byte count.
  qsizetype at = 1 + 5 + 2;
  for (const Favorite& f : favorites) {
    // The 8 covers both length fields. A record at 8 with a 100-byte alias has the alias at 12 and
    // the name at 116.
    const qsizetype name = at + 8 + f.alias.size();
    places.push_back({at, at + 4, name});
    // Counted in UTF-8 bytes: "Ferien Zürich" has 13 characters but takes 14.
    at = name + f.name.toUtf8().size();
  }
  // Proves the map of places against the encoder's output before anything relies on it.
  ASSERT_EQ(at, good.size());
  // Tells whether offset p lies in a length or in the count, where damage has to be noticed.
  // Offsets 1 to 5 are the version's text, so they are not included.
  const auto inLength = [&](qsizetype p) {
    if (p < 8) return p == 0 || p >= 6; // V and N
    for (size_t i = 0; i < places.size(); ++i)
      if ((p >= places[i].start && p < places[i].alias) || (p >= places[i].name - 4 && p < places[i].name)) return true;
    return false;
  };

  for (qsizetype p = 0; p < good.size(); ++p) {
    // XOR with a nonzero mask changes the byte every time. The low length byte of "Trip", 04,
    // becomes FB, 05, 84 and 25, so lengths come out both slightly and wildly wrong, and 80 on a
    // top byte makes them negative.
    for (const uint8_t change : {0xFF, 0x01, 0x80, 0x21}) {
      QByteArray damaged = good;
      damaged[p] = static_cast<char>(static_cast<uint8_t>(damaged[p]) ^ change);
      const FavoritesFile::Parsed parsed = FavoritesFile::Parse(damaged);
      const std::string what = "byte " + std::to_string(p) + " ^ " + std::to_string(change);
      // Stops the test on a wrong number, as the checks below index by the original favorites.
      ASSERT_EQ(parsed.favorites.size(), favorites.size()) << what;
      for (size_t i = 0; i < favorites.size(); ++i) {
        const qsizetype aliasLength = favorites[i].alias.size();
        // Compared with the damaged bytes, not the original alias: a hit inside the alias must
        // show there, and a hit elsewhere must leave it alone.
        EXPECT_EQ(parsed.favorites[i].alias, damaged.mid(places[i].alias, aliasLength)) << what << " record " << i;
        // A name runs to the start of the next record, the last one to the end of the file,
        // whatever its damaged length says.
        const qsizetype nameEnd = i + 1 < places.size() ? places[i + 1].start : good.size();
        EXPECT_EQ(parsed.favorites[i].name, QString::fromUtf8(damaged.mid(places[i].name, nameEnd - places[i].name)))
            << what << " record " << i;
      }
      // Checked one way only. For a byte of text or alias nothing is claimed about the flag.
      if (inLength(p)) {
        EXPECT_TRUE(parsed.damaged) << what;
      }
    }
  }
}

TEST(FavoritesFile, ANameLengthRunningIntoTheNextRecordIsDamage) {
  const QByteArray head = QByteArray("\x01"
                                     "1",
                                     2);
  const QByteArray one = Record("KVAL-one", "One");
  const QByteArray two = Record("KVAL-two", "Two");
  QByteArray longName = head + Int(2, 2) + one + two;
  // The index is the last byte of the first name's length: 2 of head, 2 of count, 4 of alias
  // length, 8 of alias, then 3 more. The length goes from 3 to 11, which covers "One", the next
  // alias length and the letters KVAL.
  longName[2 + 2 + 4 + 8 + 3] = char(3 + 4 + 4); // "One" would swallow the next record's length
  const FavoritesFile::Parsed parsed = FavoritesFile::Parse(longName);
  EXPECT_TRUE(parsed.damaged);
  ASSERT_EQ(parsed.favorites.size(), 2u);
  EXPECT_EQ(parsed.favorites[0], (Favorite{"KVAL-one", "One"}));
  EXPECT_EQ(parsed.favorites[1], (Favorite{"KVAL-two", "Two"}));
}
