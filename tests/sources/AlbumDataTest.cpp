#include "sources/AlbumData.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
const QByteArray Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                        "<plist version=\"1.0\">\n<dict>\n";

QByteArray versionKey(const QByteArray& version) {
  return "\t<key>Application Version</key>\n\t<string>" + version + "</string>\n";
}

QByteArray movie(int id, const QByteArray& imagePath, const QByteArray& originalPath = {}) {
  QByteArray e = "\t\t<key>" + QByteArray::number(id) + "</key>\n\t\t<dict>\n\t\t\t<key>MediaType</key>\n" +
                 "\t\t\t<string>Movie</string>\n\t\t\t<key>Caption</key>\n\t\t\t<string>clip</string>\n";
  if (!imagePath.isNull()) e += "\t\t\t<key>ImagePath</key>\n\t\t\t<string>" + imagePath + "</string>\n";
  if (!originalPath.isNull()) e += "\t\t\t<key>OriginalPath</key>\n\t\t\t<string>" + originalPath + "</string>\n";
  return e + "\t\t</dict>\n";
}

QByteArray image(int id, const QByteArray& path) {
  return "\t\t<key>" + QByteArray::number(id) + "</key>\n\t\t<dict>\n\t\t\t<key>MediaType</key>\n" +
         "\t\t\t<string>Image</string>\n\t\t\t<key>ImagePath</key>\n\t\t\t<string>" + path + "</string>\n\t\t</dict>\n";
}

QByteArray album(const QByteArray& entries, const QByteArray& top = versionKey("6.0.6")) {
  return Head + top + "\t<key>Master Image List</key>\n\t<dict>\n" + entries + "\t</dict>\n</dict>\n</plist>\n";
}

AlbumData::Scan read(const QByteArray& bytes, const std::function<bool()>& afterEntry = {}) {
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  return AlbumData::Read(buffer, afterEntry);
}

std::string joined(const std::vector<QString>& list) {
  QStringList all(list.begin(), list.end());
  return all.join(" | ").toStdString();
}

std::vector<QString> paths(std::initializer_list<const char*> list) {
  return std::vector<QString>(list.begin(), list.end());
}
} // namespace

TEST(AlbumData, TheVersionChoosesThePathKey) {
  struct Case {
    QByteArray top;
    const char* expected;
  };
  const Case cases[] = {{versionKey("5.0.4"), "/orig/a.mov"},
                        {versionKey("6.0.6"), "/image/a.mov"},
                        {versionKey("7.1.5"), "/image/a.mov"},
                        {QByteArray(), "/image/a.mov"},
                        {versionKey(""), "/image/a.mov"}};
  for (const Case& c : cases) {
    const AlbumData::Scan scan = read(album(movie(1, "/image/a.mov", "/orig/a.mov"), c.top));
    EXPECT_EQ(scan.moviePaths, paths({c.expected})) << c.top.toStdString();
    EXPECT_FALSE(scan.damaged);
  }
  // The version counts wherever it stands in the top dictionary, but only there.
  const QByteArray late = Head + "\t<key>Master Image List</key>\n\t<dict>\n" +
                          movie(1, "/image/a.mov", "/orig/a.mov") + "\t</dict>\n" + versionKey("5.0") +
                          "</dict>\n</plist>\n";
  EXPECT_EQ(read(late).moviePaths, paths({"/orig/a.mov"}));
  const QByteArray nested = album(movie(1, "/image/a.mov", "/orig/a.mov"),
                                  "\t<key>Other</key>\n\t<dict>\n" + versionKey("5.0.4") + "\t</dict>\n");
  EXPECT_EQ(read(nested).moviePaths, paths({"/image/a.mov"}));
}

TEST(AlbumData, AnEntryIsAMovieByItsOwnMediaTypeWhateverTheKeyOrder) {
  const QByteArray pathFirst = "\t\t<key>2</key>\n\t\t<dict>\n\t\t\t<key>ImagePath</key>\n"
                               "\t\t\t<string>/b.mov</string>\n\t\t\t<key>MediaType</key>\n"
                               "\t\t\t<string>Movie</string>\n\t\t</dict>\n";
  const QByteArray movieLater = "\t\t<key>3</key>\n\t\t<dict>\n\t\t\t<key>MediaType</key>\n"
                                "\t\t\t<string>Image</string>\n\t\t\t<key>Comment</key>\n\t\t\t<string>Movie</string>\n"
                                "\t\t\t<key>ImagePath</key>\n\t\t\t<string>/c.jpg</string>\n\t\t</dict>\n";
  const QByteArray nestedDict = "\t\t<key>4</key>\n\t\t<dict>\n\t\t\t<key>MediaType</key>\n"
                                "\t\t\t<string>Movie</string>\n\t\t\t<key>Faces</key>\n\t\t\t<dict>\n"
                                "\t\t\t\t<key>MediaType</key><string>Image</string>\n"
                                "\t\t\t\t<key>ImagePath</key><string>/inner.jpg</string>\n\t\t\t</dict>\n"
                                "\t\t\t<key>ImagePath</key>\n\t\t\t<string>/d.mov</string>\n\t\t</dict>\n";
  const QByteArray nestedMovie = "\t\t<key>5</key>\n\t\t<dict>\n\t\t\t<key>MediaType</key>\n"
                                 "\t\t\t<string>Image</string>\n\t\t\t<key>Inner</key>\n\t\t\t<dict>\n"
                                 "\t\t\t\t<key>MediaType</key><string>Movie</string>\n"
                                 "\t\t\t\t<key>ImagePath</key><string>/inner.mov</string>\n\t\t\t</dict>\n"
                                 "\t\t\t<key>ImagePath</key>\n\t\t\t<string>/e.jpg</string>\n\t\t</dict>\n";
  const QByteArray noPath = "\t\t<key>6</key>\n\t\t<dict>\n\t\t\t<key>MediaType</key>\n"
                            "\t\t\t<string>Movie</string>\n\t\t</dict>\n";
  const AlbumData::Scan scan =
      read(album(movie(1, "/a.mov") + pathFirst + movieLater + nestedDict + nestedMovie + noPath + image(7, "/f.jpg")));
  EXPECT_EQ(scan.moviePaths, paths({"/a.mov", "/b.mov", "/d.mov"}));
  EXPECT_EQ(scan.entries, 7);
}

TEST(AlbumData, EntitiesAreDecodedAndOtherListsAreNotEntries) {
  const QByteArray top = versionKey("6.0.6") + "\t<key>List of Albums</key>\n\t<array>\n\t\t<dict>\n" +
                         "\t\t\t<key>MediaType</key><string>Movie</string>\n" +
                         "\t\t\t<key>ImagePath</key><string>/album.mov</string>\n\t\t</dict>\n\t</array>\n";
  const QByteArray keyWithReference = "\t\t<key>2</key>\n\t\t<dict><key>Media&#84;ype</key><string>Movie</string>"
                                      "<key>Image&#x50;ath</key><string>/key.mov</string></dict>\n";
  const AlbumData::Scan scan =
      read(album(movie(1, "/movies/Tom &amp; Jerry &#233;t&#xE9;.mov") + keyWithReference, top));
  EXPECT_EQ(scan.moviePaths, std::vector<QString>({QString::fromUtf8("/movies/Tom & Jerry été.mov"), "/key.mov"}));
}

TEST(AlbumData, ADocumentDeclaringEntitiesIsRefusedUnread) {
  QTemporaryDir dir;
  // Were the external entity ever opened, the pipe would hold the scan for good.
  const QByteArray pipe = QFile::encodeName(dir.filePath("secret"));
  ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
  const QByteArray external = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY secret SYSTEM \"file://" + pipe +
                              "\">]>\n<plist version=\"1.0\">\n<dict>\n\t<key>Master Image List</key>\n\t<dict>\n" +
                              movie(1, "/a&secret;.mov") + movie(2, "/b.mov") + "\t</dict>\n</dict>\n</plist>\n";
  QByteArray bomb =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n";
  for (char c = 'b'; c <= 'k'; ++c) {
    const QByteArray prev(1, char(c - 1));
    bomb += "<!ENTITY " + QByteArray(1, c) + " \"" + ("&" + prev + ";").repeated(10) + "\">\n";
  }
  bomb += "]>\n<plist version=\"1.0\">\n<dict>\n\t<key>Master Image List</key>\n\t<dict>\n" + movie(1, "/&k;.mov") +
          movie(2, "/b.mov") + "\t</dict>\n</dict>\n</plist>\n";
  for (const QByteArray& doc : {external, bomb}) {
    int entries = 0;
    const AlbumData::Scan scan = read(doc, [&] { return ++entries, true; });
    EXPECT_TRUE(scan.refused);
    EXPECT_TRUE(scan.moviePaths.empty());
    EXPECT_EQ(entries, 0);
  }
}

TEST(AlbumData, ABrokenDocumentLosesOnlyTheEntryHoldingTheBreak) {
  const QByteArray whole = album(movie(1, "/a.mov") + movie(2, "/b.mov") + movie(3, "/c.mov"));
  const AlbumData::Scan truncated = read(whole.left(whole.indexOf("/c.mov")));
  EXPECT_EQ(truncated.moviePaths, paths({"/a.mov", "/b.mov"}));
  EXPECT_TRUE(truncated.damaged);

  QByteArray broken = whole;
  broken.replace("<key>2</key>", "<key>2</kez>");
  const AlbumData::Scan mismatched = read(broken);
  EXPECT_EQ(mismatched.moviePaths, paths({"/a.mov", "/c.mov"}));
  EXPECT_TRUE(mismatched.damaged);

  // Without a DTD an unknown entity breaks the document, and the text scan past it takes the path as it
  // stands; with one left outside it, the path is unknown.
  QByteArray undeclared = album(movie(1, "/a.mov") + movie(2, "/&nbsp;.mov") + movie(3, "/c.mov"));
  EXPECT_EQ(read(undeclared).moviePaths, paths({"/a.mov", "", "/c.mov"}));
  undeclared.remove(undeclared.indexOf("<!DOCTYPE"), undeclared.indexOf("<plist") - undeclared.indexOf("<!DOCTYPE"));
  EXPECT_EQ(read(undeclared).moviePaths, paths({"/a.mov", "/&nbsp;.mov", "/c.mov"}));
  EXPECT_TRUE(read(undeclared).damaged);

  // A byte that is no UTF-8 ends the document where it stands, not at the start of its block, and loses
  // the path that holds it.
  QByteArray entries;
  for (int i = 0; i < 30; ++i)
    entries += movie(i, "/m" + QByteArray::number(i) + ".mov");
  for (const char bad : {'\xff', '\x80', '\xc0', '\xed'}) {
    QByteArray damaged = album(entries);
    damaged[damaged.indexOf("/m20.mov") + 3] = bad;
    const AlbumData::Scan scan = read(damaged);
    ASSERT_EQ(scan.moviePaths.size(), 29u) << int(uchar(bad));
    EXPECT_EQ(scan.moviePaths[19], "/m19.mov");
    EXPECT_EQ(scan.moviePaths[20], "/m21.mov");
    EXPECT_TRUE(scan.damaged);
  }
  // Characters of every length pass, also where a read block ends inside one.
  QByteArray names;
  for (int i = 0; i < 600; ++i)
    names += movie(i, QString::fromUtf8("/é中🎬%1.mov").arg(i).toUtf8());
  const AlbumData::Scan wide = read(album(names));
  EXPECT_EQ(wide.moviePaths.size(), 600u);
  EXPECT_EQ(wide.moviePaths.back(), QString::fromUtf8("/é中🎬599.mov"));
  EXPECT_FALSE(wide.damaged);

  EXPECT_TRUE(read("").moviePaths.empty());
  EXPECT_TRUE(read("not xml at all").moviePaths.empty());
  EXPECT_TRUE(read(Head + versionKey("6.0.6") + "</dict></plist>").moviePaths.empty());
}

TEST(AlbumData, ScanStopsAfterTheEntryWhereItIsToldTo) {
  int entries = 0;
  const AlbumData::Scan scan =
      read(album(movie(1, "/a.mov") + image(2, "/b.jpg") + movie(3, "/c.mov") + movie(4, "/d.mov")),
           [&] { return ++entries < 3; });
  EXPECT_EQ(entries, 3);
  EXPECT_EQ(scan.moviePaths, paths({"/a.mov", "/c.mov"}));
  EXPECT_FALSE(scan.damaged);
}

TEST(AlbumData, APathNamesAFileOnlyWhenAbsoluteAndOfUsualLength) {
  EXPECT_TRUE(AlbumData::NamesFile("/Users/me/Pictures/clip.mov"));
  EXPECT_TRUE(AlbumData::NamesFile("/" + QString(4095, 'a')));
  EXPECT_FALSE(AlbumData::NamesFile("/" + QString(4096, 'a')));
  EXPECT_FALSE(AlbumData::NamesFile("/" + QString(2048, QChar(0xE9)))); // 4097 bytes in UTF-8
  EXPECT_FALSE(AlbumData::NamesFile("Pictures/clip.mov"));
  EXPECT_FALSE(AlbumData::NamesFile("file:///clip.mov"));
  EXPECT_FALSE(AlbumData::NamesFile(""));
}

// Every single damaged byte of a small album: every movie whose entry the damage missed is found,
// once and in order, whatever the damage did to the XML before it.
TEST(AlbumData, OneDamagedByteLosesAtMostTheEntryHoldingIt) {
  const QByteArray albums = "\t<key>List of Albums</key>\n\t<array>\n\t\t<dict>\n\t\t\t<key>AlbumId</key>\n"
                            "\t\t\t<integer>2</integer>\n\t\t\t<key>AlbumName</key>\n\t\t\t<string>Ferien</string>\n"
                            "\t\t\t<key>KeyList</key>\n\t\t\t<array>\n\t\t\t\t<string>1</string>\n"
                            "\t\t\t\t<string>2</string>\n\t\t\t</array>\n\t\t</dict>\n\t</array>\n";
  struct Entry {
    QByteArray bytes;
    QString moviePath; // empty for a picture
  };
  std::vector<Entry> entries;
  QByteArray list;
  for (int id = 1; id <= 9; ++id) {
    const bool isMovie = id % 3 != 0;
    const QByteArray path = "/Pictures/iPhoto Library/Originals/" + QByteArray::number(id) +
                            (isMovie ? " Tom &amp; Jerry \xc3\xa9t\xc3\xa9.mov" : ".jpg");
    QByteArray e = "\t\t<key>" + QByteArray::number(id) + "</key>\n\t\t<dict>\n" +
                   "\t\t\t<key>Caption</key>\n\t\t\t<string>clip " + QByteArray::number(id) + "</string>\n" +
                   "\t\t\t<key>MediaType</key>\n\t\t\t<string>" + (isMovie ? "Movie" : "Image") + "</string>\n" +
                   "\t\t\t<key>DateAsTimerInterval</key>\n\t\t\t<real>190830000.000000</real>\n" +
                   "\t\t\t<key>ImagePath</key>\n\t\t\t<string>" + path + "</string>\n" +
                   "\t\t\t<key>ThumbPath</key>\n\t\t\t<string>/thumbs/" + QByteArray::number(id) +
                   ".jpg</string>\n\t\t</dict>\n";
    QString moviePath = isMovie ? QString::fromUtf8(path).replace("&amp;", "&") : QString();
    entries.push_back({e, moviePath});
    list += e;
  }
  const QByteArray good = album(list, versionKey("6.0.6") + albums);
  std::vector<QString> all;
  for (const Entry& e : entries)
    if (!e.moviePath.isEmpty()) all.push_back(e.moviePath);
  ASSERT_EQ(read(good).moviePaths, all);
  const qsizetype listKey = good.indexOf("<key>Master Image List</key>");

  for (qsizetype at = 0; at < good.size(); ++at) {
    QByteArray damaged = good;
    damaged[at] = char(~damaged[at]);
    const AlbumData::Scan scan = read(damaged);
    const std::string what =
        "byte " + std::to_string(at) + " in " + good.mid(std::max<qsizetype>(0, at - 20), 40).toStdString();
    EXPECT_TRUE(scan.damaged || scan.moviePaths.size() >= all.size() - 1) << what;
    // A plain text search cannot find the list either when its own key is damaged.
    if (at >= listKey && at < listKey + 28) continue;
    std::vector<QString> expected;
    qsizetype start = good.indexOf(entries[0].bytes);
    for (const Entry& e : entries) {
      const bool holdsDamage = at >= start && at < start + e.bytes.size();
      start += e.bytes.size();
      if (e.moviePath.isEmpty()) continue;
      if (!holdsDamage ||
          std::find(scan.moviePaths.begin(), scan.moviePaths.end(), e.moviePath) != scan.moviePaths.end())
        expected.push_back(e.moviePath);
    }
    EXPECT_EQ(joined(scan.moviePaths), joined(expected)) << what;
  }
}
