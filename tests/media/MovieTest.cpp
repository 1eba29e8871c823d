/*
 * Runs the media layer against real files that a Fixtures object builds for a test, then checks
 * what comes back. The usual path is a file path wrapped in a FolderItem, asked about by
 * IsMovieFileMBS and opened by OpenAsMovie, which gives a null MovieRef for a file it does not
 * take. An opened movie is then asked for its size, tracks, position and poster. Posters also come
 * straight from PosterService, whose cache is reached through static calls and so is shared by the
 * movies and requests in the process. The last tests cover scaling, the walk over codec components
 * and string splitting, where indexes start at 1.
 */
#include "platform/media/Movie.h"
#include "platform/media/MediaFile.h"
#include "platform/media/QTComponentInformationMBS.h"
#include "platform/media/SplitMBS.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTcpServer>
#include <QThread>
#include <gtest/gtest.h>
#include <map>

namespace {

// One row of the table below. The file is described by a function, not a path, so it is built
// inside the loop under its own trace label, and a failure while building it names the right row.
struct FileCase {
  const char* label;
  std::function<QString(Fixtures&)> make;
  // Expected even where opens is -1: the truncated movie must still be recognised by the quick
  // test, though opening it may go either way.
  bool movieFile; // IsMovieFileMBS
  int opens;      // OpenAsMovie: 1 a movie, 0 nil, -1 either (damaged files)
  // FFmpeg's probe takes it for a movie too (it does not for pictures in a movie's boxes).
  bool probeAgrees = true;
};

// The first boxes of a HEIF picture of the given brand: what a phone writes before its image data.
QByteArray heifPicture(const char* brand) {
  // Box sizes are big-endian and count their own header. Here 0x18 is 24: 8 bytes of size and
  // type, then brand, four zero bytes, "mif1" and brand again, 4 bytes each. The literal is split
  // because the f of "ftyp" is a hex digit and would be read as part of \x18. The explicit length
  // is needed since the leading zeros would otherwise end the string at once.
  QByteArray ftyp("\0\0\0\x18"
                  "ftyp",
                  8);
  ftyp += QByteArray(brand) + QByteArray("\0\0\0\0", 4) + "mif1" + QByteArray(brand);
  // 0x21 is 33, the 20 bytes written here plus 13 zeros. The handler type "pict" marks a picture,
  // where a movie track would have "vide" or "soun".
  QByteArray hdlr = QByteArray("\0\0\0\x21hdlr\0\0\0\0\0\0\0\0pict", 20) + QByteArray(13, '\0');
  // 0x2d is 45: these 12 bytes plus the 33 of the hdlr box inside. Change the length of hdlr and
  // this size must change with it.
  QByteArray meta = QByteArray("\0\0\0\x2dmeta\0\0\0\0", 12) + hdlr;
  return ftyp + meta + QByteArray(64, '\x55');
}

// The text in before lands ahead of the root element, so a case can push the <svg tag away from
// the first byte with a declaration, a comment or blank lines.
QByteArray svgDrawing(const QByteArray& before) {
  return before + "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"48\" viewBox=\"0 0 64 48\">\n"
                  "  <rect width=\"64\" height=\"48\" fill=\"#c03030\"/>\n</svg>\n";
}

TEST(MovieFile, TestAndOpenOverKindsOfFiles) {
  Fixtures fx;
  // Made once, up front, because the two playlist cases name it. They must be refused although the
  // file they point to is a perfectly good movie.
  const QString mov = fx.MovH264Aac();
  const std::vector<FileCase> cases = {
      {"mov H.264 + AAC", [&](Fixtures&) { return mov; }, true, 1},
      {"mp4 MPEG-4", [](Fixtures& f) { return f.Mp4Mpeg4(); }, true, 1},
      {"m4a audio only", [](Fixtures& f) { return f.AudioOnlyM4a(); }, true, 1},
      {"wav", [](Fixtures& f) { return f.WavPcm(); }, true, 1},
      {"jpeg still", [](Fixtures& f) { return f.Jpeg(); }, true, 1},
      {"text", [](Fixtures& f) { return f.Text(); }, false, 0},
      {"text named .mov", [](Fixtures& f) { return f.Text("fake.mov", "hello, not a movie\n"); }, false, 0},
      {"subtitles", [](Fixtures& f) { return f.Text("subs.srt", "1\n00:00:01,000 --> 00:00:02,000\nHello\n\n"); },
       false, 0},
      {"ANSI art", [](Fixtures& f) { return f.Text("art.ans", "\x1b[1;31mred\x1b[0m\n"); }, false, 0},
      {"empty", [](Fixtures& f) { return f.Empty(); }, false, 0},
      {"truncated mov", [](Fixtures& f) { return f.TruncatedMov(); }, true, -1},
      {"FIFO", [](Fixtures& f) { return f.Fifo(); }, false, 0},
      {"folder",
       [](Fixtures& f) {
         // A folder with a movie's extension: the name alone must not be enough.
         QDir(f.Dir()).mkdir("sub.mov");
         return f.Path("sub.mov");
       },
       false, 0},
      {"m3u8 naming a local file", [&](Fixtures& f) { return f.HlsPlaylist(mov); }, false, 0},
      {"ffconcat naming a local file", [&](Fixtures& f) { return f.FfConcat(mov); }, false, 0},
      {"missing", [](Fixtures& f) { return f.Path("nothing-here.mov"); }, false, 0},
      {"HEIC photo", [](Fixtures& f) { return f.Text("IMG_0001.HEIC", heifPicture("heic")); }, false, 0, false},
      {"AVIF picture", [](Fixtures& f) { return f.Text("pic.avif", heifPicture("avif")); }, false, 0, false},
      // Drawings: as drawing programs write them, with or without the XML declaration.
      {"SVG drawing", [](Fixtures& f) { return f.Text("drawing.svg", svgDrawing("")); }, false, 0},
      {"SVG with XML declaration",
       [](Fixtures& f) { return f.Text("declared.svg", svgDrawing("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")); },
       false, 0},
      {"SVG after a byte order mark and blank lines",
       [](Fixtures& f) { return f.Text("marked.svg", svgDrawing("\xef\xbb\xbf\n  \n")); }, false, 0},
      {"SVG drawing of many shapes",
       [](Fixtures& f) {
         // Each circle takes a little over 60 bytes, so 400 of them make a drawing of about 25,000
         // bytes. This checks that a long run of markup is still not taken for a movie.
         QByteArray shapes;
         for (int i = 0; i < 400; ++i)
           shapes += "  <circle cx=\"" + QByteArray::number(i % 64) + "\" cy=\"" + QByteArray::number(i % 48) +
                     "\" r=\"3\" fill=\"#3050c0\" stroke=\"none\"/>\n";
         QByteArray drawing = svgDrawing("");
         // Inserted ahead of the closing tag, so the result is still one well-formed drawing.
         drawing.insert(drawing.indexOf("</svg>"), shapes);
         return f.Text("shapes.svg", drawing);
       },
       false, 0},
      {"SVG after a comment",
       [](Fixtures& f) { return f.Text("noted.svg", svgDrawing("<!-- Created with a drawing program -->\n")); }, false,
       0},
  };
  // Kept in table order, so that the batch call at the end can be compared with the rows index by
  // index.
  std::vector<FolderItem> items;
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.label);
    const FolderItem item(c.make(fx));
    items.push_back(item);
    // Started after the file is built, so the limit covers testing, opening and decoding but not
    // the time spent making the fixture.
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(IsMovieFileMBS(item), c.movieFile);
    // The quick look at signatures and text agrees with FFmpeg's probe.
    if (c.probeAgrees) {
      EXPECT_EQ(MediaFile::ProbeLooksLikeMovie(item.NativePath()), c.movieFile);
    }
    const MovieRef movie = OpenAsMovie(item);
    if (c.opens >= 0) {
      EXPECT_EQ(movie != nullptr, c.opens == 1);
      // The crawl keeps a file only when the page can open it.
      EXPECT_EQ(c.movieFile, movie != nullptr);
    }
    if (movie) {
      EXPECT_TRUE(movie->HasVideo() || movie->HasAudio());
      // A damaged file may open with a video stream whose frames cannot be decoded, so a poster is
      // demanded only where the row promises a movie.
      if (movie->HasVideo() && c.opens == 1) {
        EXPECT_NE(movie->PosterPictureMBS(), nullptr);
      }
    }
    EXPECT_LT(clock.elapsed(), 5000); // a FIFO or a damaged file never holds us up
  }
  // The batch form must give the same answers as the one-by-one calls, in the same order. The size
  // is asserted first because the loop indexes both lists.
  const std::vector<bool> together = AreMovieFilesMBS(items);
  ASSERT_EQ(together.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(together[i], cases[i].movieFile) << cases[i].label;
}

// Either outcome is accepted, so the check is that opening and decoding come back in time. The
// first 64 bytes stay intact, then one byte in seven is replaced: at i = 64 the product is 1984,
// whose low eight bits are 192.
TEST(MovieFile, DamagedMovieGivesNilOrMovieQuickly) {
  Fixtures fx;
  QFile file(fx.MovH264Aac("damaged.mov"));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  // Garbage over most of the file, headers included.
  for (int i = 64; i < bytes.size(); i += 7)
    bytes[i] = char(i * 31);
  // Reading left the position at the end of the file. Without going back, the damaged bytes would
  // be appended after the good ones.
  file.seek(0);
  file.write(bytes);
  file.close();
  QElapsedTimer clock;
  clock.start();
  const MovieRef movie = OpenAsMovie(FolderItem(file.fileName()));
  // The result is not checked. The call is there to make the decoder run over the damaged data
  // within the measured time.
  if (movie) movie->PosterPictureMBS();
  EXPECT_LT(clock.elapsed(), 5000);
}

// A small file can declare a picture of any size: past the pixel limit it is refused, not decoded.
TEST(MovieFile, PictureDeclaringHugeSizeIsRefusedQuickly) {
  Fixtures fx;
  // Builds one PNG chunk: big-endian data length, type, data, checksum. For "IHDR" with 13 bytes
  // of data the length field is 13, as the type is not counted.
  const auto chunk = [](const QByteArray& type, const QByteArray& data) {
    QByteArray out;
    const quint32 length = quint32(data.size());
    for (int shift : {24, 16, 8, 0})
      out.append(char((length >> shift) & 0xFF));
    const QByteArray body = type + data;
    out += body;
    // The CRC-32 that PNG uses, covering type and data but not the length. With correct checksums
    // the picture cannot be turned down merely for being corrupt, which would hide whether the
    // size limit works.
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : body) {
      // The cast keeps bytes above 127 from being sign-extended, which would disturb the upper
      // bits of the checksum.
      crc ^= quint8(byte);
      for (int bit = 0; bit < 8; ++bit)
        crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int shift : {24, 16, 8, 0})
      out.append(char((crc >> shift) & 0xFF));
    return out;
  };
  // Width, then height, each as four big-endian bytes: 9000 is 0x2328, stored as 00 00 23 28.
  // Together they declare 81 million pixels.
  QByteArray header;
  for (quint32 v : {9000u, 9000u})
    for (int shift : {24, 16, 8, 0})
      header.append(char((v >> shift) & 0xFF));
  header += QByteArray::fromHex("0800000000"); // 8-bit grey
  // The image data is complete: 9000 rows of 9001 bytes, one filter byte and 9000 grey pixels
  // each, or 81,009,000 zeros that compress to a small file. qCompress puts a four-byte length of
  // its own before the zlib stream, and mid(4) drops it because PNG expects the bare stream.
  const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a") + chunk("IHDR", header) +
                         chunk("IDAT", qCompress(QByteArray(9000 * 9001, 0), 9).mid(4)) + chunk("IEND", {});
  const QString path = fx.Text("huge.png", png);

  QElapsedTimer clock;
  clock.start();
  const MovieRef movie = OpenAsMovie(FolderItem(path));
  // Refusal may come at either stage: no movie at all, or a movie that has no poster.
  if (movie) {
    EXPECT_EQ(movie->PosterPictureMBS(), nullptr);
  }
  EXPECT_LT(clock.elapsed(), 3000);
}

// A playlist from outside must never make us fetch what it names.
TEST(MovieFile, PlaylistNamingLoopbackIsNeverContacted) {
  QTcpServer server;
  // No port is given, so the system picks a free one, and the address in the playlists is built
  // from serverPort() afterwards.
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  int connections = 0;
  QObject::connect(&server, &QTcpServer::newConnection, [&] { ++connections; });
  Fixtures fx;
  const QString url = QString("http://127.0.0.1:%1/segment.ts").arg(server.serverPort());
  const FolderItem lists[] = {FolderItem(fx.HlsPlaylist(url)), FolderItem(fx.FfConcat(url))};
  for (const FolderItem& list : lists) {
    EXPECT_FALSE(IsMovieFileMBS(list));
    EXPECT_EQ(OpenAsMovie(list), nullptr);
    EXPECT_EQ(PosterService::Get(list), nullptr);
  }
  // The server reports a connection only while events are processed. Without this wait the count
  // would stay 0 even if something had connected.
  RunEventLoop(300);
  EXPECT_EQ(connections, 0);
}

// One row of expected facts. A movieHeight of 0 stands for sound only, and the loop then also
// expects no poster.
struct Geometry {
  const char* label;
  std::function<QString(Fixtures&)> make;
  // Sizes are as displayed: with a sample aspect of 2:1, the 640 expected in that row means 320
  // stored samples across. Cover art in a sound file counts neither as a size nor as a track.
  int width, height, movieHeight;
  double duration;
  std::vector<std::pair<QString, QString>> tracks; // media type, codec type
};

TEST(Movie, GeometryDurationAndTracks) {
  Fixtures fx;
  const std::vector<Geometry> cases = {
      {"mov", [](Fixtures& f) { return f.MovH264Aac(); }, 320, 240, 240, 2.0, {{"vide", "avc1"}, {"soun", "mp4a"}}},
      {"mp4", [](Fixtures& f) { return f.Mp4Mpeg4(); }, 320, 240, 240, 2.0, {{"vide", "mp4v"}}},
      {"m4a", [](Fixtures& f) { return f.AudioOnlyM4a(); }, 0, 0, 0, 2.0, {{"soun", "mp4a"}}},
      {"m4a with cover art", [](Fixtures& f) { return f.AudioWithCover(); }, 0, 0, 0, 1.0, {{"soun", "mp4a"}}},
      {"sample aspect 2:1", [](Fixtures& f) { return f.AnamorphicMov(); }, 640, 240, 240, 1.0, {{"vide", "avc1"}}},
      {"jpeg", [](Fixtures& f) { return f.Jpeg(); }, 320, 240, 240, 0.0, {{"vide", "jpeg"}}},
      // A WAVE format number is no four-character code: the MOV tables name the codec.
      {"wav", [](Fixtures& f) { return f.WavPcm(); }, 0, 0, 0, 1.0, {{"soun", "sowt"}}},
      // Matroska keeps no codec tags either.
      {"mkv",
       [](Fixtures& f) {
         // The streams are copied, not encoded again, so the expected codes are the same as for
         // the mov they come from.
         return f.Make("clip.mkv", {"-i", f.MovH264Aac("src.mov"), "-c", "copy"});
       },
       320,
       240,
       240,
       2.0,
       {{"vide", "avc1"}, {"soun", "mp4a"}}},
  };
  for (const Geometry& c : cases) {
    SCOPED_TRACE(c.label);
    const MovieRef movie = OpenAsMovie(FolderItem(c.make(fx)));
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->BaseMovieWidth(), c.width);
    EXPECT_EQ(movie->BaseMovieHeight(), c.height);
    EXPECT_EQ(movie->MovieHeight(), c.movieHeight);
    EXPECT_NEAR(movie->DurationMBS(), c.duration, 0.1);
    ASSERT_EQ(movie->TrackCountMBS(), int(c.tracks.size()));
    // Tracks and sample descriptions are numbered from 1, hence the t - 1 into the expected list.
    // Index 0 and one past the count must give null.
    for (int t = 1; t <= movie->TrackCountMBS(); ++t) {
      const auto track = movie->GetTrackIndexMBS(t);
      ASSERT_NE(track, nullptr);
      EXPECT_EQ(track->MediaType(), c.tracks[size_t(t - 1)].first);
      ASSERT_EQ(track->MediaSampleDescriptionCount(), 1);
      EXPECT_EQ(track->MediaSampleDescription(1)->CodecType(), c.tracks[size_t(t - 1)].second);
      EXPECT_EQ(track->MediaSampleDescription(2), nullptr);
    }
    EXPECT_EQ(movie->GetTrackIndexMBS(0), nullptr);
    EXPECT_EQ(movie->GetTrackIndexMBS(movie->TrackCountMBS() + 1), nullptr);
    if (c.movieHeight == 0) {
      EXPECT_EQ(movie->PosterPictureMBS(), nullptr);
    }
  }
}

TEST(Movie, PositionEndAndGoToBeginning) {
  Fixtures fx;
  const MovieRef movie = OpenAsMovie(FolderItem(fx.MovH264Aac()));
  ASSERT_NE(movie, nullptr);
  EXPECT_FALSE(movie->IsMovieDoneMBS());
  // Far beyond a clip of about two seconds: the position is held at the duration, which is also
  // what makes the movie done.
  movie->SetPosition(1000);
  EXPECT_DOUBLE_EQ(movie->Position(), movie->DurationMBS());
  EXPECT_TRUE(movie->IsMovieDoneMBS());
  int seeks = 0;
  // Set only after the jump to the end, so that jump is not counted. The position must already be
  // 0 when the handler runs, since a listener may read it there.
  movie->OnSeek = [&] {
    EXPECT_EQ(movie->Position(), 0);
    ++seeks;
  };
  movie->GoToBeginningMBS();
  EXPECT_EQ(seeks, 1);
  EXPECT_FALSE(movie->IsMovieDoneMBS());
  movie->SetPosition(-3);
  EXPECT_EQ(movie->Position(), 0);

  // A still has no length, so it is never "done".
  const MovieRef still = OpenAsMovie(FolderItem(fx.Jpeg()));
  ASSERT_NE(still, nullptr);
  EXPECT_TRUE(still->IsStillPicture());
  still->SetPosition(5);
  EXPECT_FALSE(still->IsMovieDoneMBS());
}

// A poster has the displayed shape and is reduced only when wider than PosterService::MaxWidth.
// The 1920x1080 clip comes out 360 high, one third, which fits a width of 640; the 320x240 clip
// keeps its size.
TEST(Poster, SizeKeepsShapeAndIsNeverEnlarged) {
  Fixtures fx;
  struct Case {
    QString path;
    int width, height;
  };
  const Case cases[] = {
      {fx.MovH264Aac(), 320, 240},
      {fx.AnamorphicMov(), 640, 240},
      {fx.Make("big.mp4", {"-f", "lavfi", "-i", "testsrc=size=1920x1080:rate=25:duration=1", "-c:v", "libx264",
                           "-preset", "ultrafast", "-pix_fmt", "yuv420p"}),
       PosterService::MaxWidth, 360},
      {fx.Jpeg(), 320, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    const PictureRef poster = PosterService::Get(FolderItem(c.path));
    ASSERT_NE(poster, nullptr);
    EXPECT_EQ(poster->Width(), c.width);
    EXPECT_EQ(poster->Height(), c.height);
    // Not a blank picture: the test pattern has colour in its middle.
    const QColor middle = poster->Image().pixelColor(c.width / 2, c.height / 4);
    // Fails only on pure black, since one channel above 0 is enough.
    EXPECT_GT(middle.red() + middle.green() + middle.blue(), 0);
  }
}

TEST(Poster, CachedAndSharedUntilTheFileChanges) {
  Fixtures fx;
  const FolderItem file(fx.MovH264Aac());
  const MovieRef a = OpenAsMovie(file);
  const MovieRef b = OpenAsMovie(file);
  const PictureRef first = a->PosterPictureMBS();
  ASSERT_NE(first, nullptr);
  // Compares the pointers, not the pixels: two movies opened on one file must hold the very same
  // picture.
  EXPECT_EQ(b->PosterPictureMBS(), first);
  EXPECT_EQ(PosterService::Cached(file), first);

  // Another movie in its place (another size, another modification time) gets its own poster.
  fx.Make("other.mov", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-c:v", "libx264", "-preset",
                        "ultrafast", "-pix_fmt", "yuv420p"});
  // QFile::rename does not overwrite an existing file, so the old movie has to go first.
  ASSERT_TRUE(QFile::remove(file.NativePath()));
  ASSERT_TRUE(QFile::rename(fx.Path("other.mov"), file.NativePath()));
  // Asked before Get, which would fill the cache again. The path is unchanged, so a null here
  // shows that the path alone does not identify an entry.
  EXPECT_EQ(PosterService::Cached(file), nullptr);
  const PictureRef second = PosterService::Get(file);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Width(), 160);
}

// Seven files are each requested twice, 14 requests in all. Request i and request i + 7 concern
// the same file, which is how the shared result is checked later.
TEST(Poster, RequestsDeliverOnTheEventThreadOnceDecoded) {
  Fixtures fx;
  std::vector<FolderItem> files;
  for (int i = 0; i < 6; ++i)
    files.emplace_back(fx.MovH264Aac(QString("clip%1.mov").arg(i)));
  files.emplace_back(fx.AudioOnlyM4a());

  QObject receiver;
  std::vector<PictureRef> got(files.size() * 2);
  std::vector<int> calls(files.size() * 2, 0);
  bool calledInside = true;
  for (size_t i = 0; i < got.size(); ++i) {
    // The index is captured by value because the callback runs after the loop has moved on. The
    // vectors already have their full size, so the references stay valid.
    PosterService::Request(files[i % files.size()], &receiver, [&, i](PictureRef p) {
      EXPECT_EQ(QThread::currentThread(), receiver.thread());
      got[i] = p;
      ++calls[i];
    });
  }
  // No events have been processed since the requests, so a count above 0 here would mean that
  // Request called back before returning.
  calledInside = std::any_of(calls.begin(), calls.end(), [](int n) { return n > 0; });
  EXPECT_FALSE(calledInside);
  ASSERT_TRUE(WaitUntil([&] { return std::all_of(calls.begin(), calls.end(), [](int n) { return n > 0; }); }));
  // Leaves time for a second delivery to show up. The wait above ends as soon as each count
  // reaches 1 and would miss it.
  RunEventLoop(50);
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i], 1);
    EXPECT_EQ(got[i], got[i + files.size()]); // one decode, shared by both who asked
    EXPECT_EQ(got[i], PosterService::Cached(files[i]));
  }
  EXPECT_NE(got[0], nullptr);
  // The last file is the sound-only one. Its callback still comes, with a null picture, so a
  // caller is not left waiting.
  EXPECT_EQ(got[files.size() - 1], nullptr); // no video, no poster

  // A receiver gone before the answer is not called.
  PosterService::ClearCache();
  bool called = false;
  {
    // Destroyed at the end of the block, before events are processed again, while the request may
    // still be under way.
    QObject shortLived;
    PosterService::Request(files[0], &shortLived, [&](PictureRef) { called = true; });
  }
  ASSERT_TRUE(WaitUntil([&] { return PosterService::Cached(files[0]) != nullptr; }));
  // The poster can be in the cache before its delivery is handled, so a late call gets its chance
  // before the flag is checked.
  RunEventLoop(50);
  EXPECT_FALSE(called);
}

TEST(Poster, OpenAsMoviesKeepsTheFilesOrder) {
  Fixtures fx;
  const std::vector<FolderItem> files = {FolderItem(fx.MovH264Aac()), FolderItem(fx.Text()),
                                         FolderItem(fx.AudioOnlyM4a()), FolderItem(fx.Jpeg())};
  const std::vector<MovieRef> movies = OpenAsMovies(files);
  ASSERT_EQ(movies.size(), files.size());
  ASSERT_NE(movies[0], nullptr);
  EXPECT_EQ(movies[0]->File(), files[0]);
  // A file that is no movie keeps its place as a null, so results and files can be paired by
  // index.
  EXPECT_EQ(movies[1], nullptr);
  ASSERT_NE(movies[2], nullptr);
  EXPECT_EQ(movies[2]->MovieHeight(), 0);
  ASSERT_NE(movies[3], nullptr);
  EXPECT_TRUE(movies[3]->IsStillPicture());
}

// Unlike posters, this scaling neither keeps the shape nor refuses to enlarge: 320x180 at a width
// of 80 would be 45 high in proportion, but 52 is asked and 52 is given. A null picture gives null
// back.
TEST(Picture, ScaleGivesExactlyTheSizeAsked) {
  const auto picture = std::make_shared<Picture>(QImage(320, 180, QImage::Format_RGB32));
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{80, 52}, {1, 1}, {640, 640}}) {
    const PictureRef scaled = ScaleMBS(picture, w, h, true, 0);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->Width(), w);
    EXPECT_EQ(scaled->Height(), h);
  }
  EXPECT_EQ(ScaleMBS(nullptr, 80, 52, true, 0), nullptr);
}

TEST(Codecs, WalkListsVideoThenSoundDecoders) {
  // The walk is a cursor: NextComponentOfType moves to the next entry and returns false at the
  // end, and the accessors describe the current entry. One object serves both loops, so asking for
  // another type must start that type's list.
  QTComponentInformationMBS walk;
  std::vector<QTComponentInformationMBS::Component> video, sound;
  while (walk.NextComponentOfType("imdc"))
    video.push_back({walk.Type(), walk.SubType(), walk.Manufacturer(), walk.Name(), walk.Info()});
  while (walk.NextComponentOfType("sdec"))
    sound.push_back({walk.Type(), walk.SubType(), walk.Manufacturer(), walk.Name(), walk.Info()});
  EXPECT_FALSE(walk.NextComponentOfType("sdec")); // stays at its end
  ASSERT_FALSE(video.empty());
  ASSERT_FALSE(sound.empty());
  // Returns an iterator, so a missing code has to be compared with end() of the same list before
  // it is used.
  auto find = [](const auto& rows, const QString& code) {
    return std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.subType == code; });
  };
  for (const auto& [rows, type] : {std::pair{&video, "imdc"}, std::pair{&sound, "sdec"}}) {
    for (const auto& row : *rows) {
      EXPECT_EQ(row.type, type);
      EXPECT_EQ(row.subType.size(), 4);
      EXPECT_EQ(row.manufacturer.size(), 4);
      EXPECT_FALSE(row.name.isEmpty());
    }
  }
  ASSERT_NE(find(video, "avc1"), video.end());
  EXPECT_TRUE(find(video, "avc1")->name.contains("H.264"));
  EXPECT_NE(find(video, "mp4v"), video.end());
  EXPECT_NE(find(video, "jpeg"), video.end());
  ASSERT_NE(find(sound, "mp4a"), sound.end());
  EXPECT_TRUE(find(sound, "mp4a")->name.contains("AAC"));
  // Codes with blanks stay as they are.
  EXPECT_NE(find(sound, "raw "), sound.end());
  // The lists must not mix: a video code may not turn up among the sound decoders.
  EXPECT_EQ(find(sound, "avc1"), sound.end());

  QTComponentInformationMBS unknown;
  EXPECT_FALSE(unknown.NextComponentOfType("xxxx"));
}

// FLV declares its streams only inside packets; Ogg, AVI and ASF carry no MOV codes.
TEST(Codecs, EveryStreamOfOtherContainersHasACodeTheWalkNames) {
  Fixtures fx;
  const QStringList picture = {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=15:duration=1"};
  const QStringList sound = {"-f", "lavfi", "-i", "sine=duration=1"};
  const std::vector<std::pair<QString, QStringList>> files = {
      {"clip.flv", picture + sound + QStringList{"-c:v", "flv", "-c:a", "aac"}},
      {"clip.ogv", picture + sound + QStringList{"-c:v", "libtheora", "-c:a", "libvorbis"}},
      {"clip.avi", picture + sound + QStringList{"-c:v", "mjpeg", "-c:a", "pcm_s16le"}},
      {"clip.wmv", picture + sound + QStringList{"-c:v", "wmv2", "-c:a", "wmav2"}},
  };
  // Codes grouped by component type, gathered once before the files are opened, so each track can
  // be looked up among the decoders of its own kind.
  std::map<QString, QSet<QString>> walked;
  QTComponentInformationMBS walk;
  for (const char* type : {"imdc", "sdec"})
    while (walk.NextComponentOfType(type))
      walked[type].insert(walk.SubType());
  for (const auto& [name, args] : files) {
    SCOPED_TRACE(name.toStdString());
    const MovieRef movie = OpenAsMovie(FolderItem(fx.Make(name, args)));
    ASSERT_NE(movie, nullptr);
    EXPECT_NE(movie->PosterPictureMBS(), nullptr) << "the poster finds the stream the facts found";
    ASSERT_EQ(movie->TrackCountMBS(), 2);
    for (int t = 1; t <= movie->TrackCountMBS(); ++t) {
      const auto track = movie->GetTrackIndexMBS(t);
      const QString code = track->MediaSampleDescription(1)->CodecType();
      SCOPED_TRACE(code.toStdString());
      EXPECT_EQ(code.size(), 4);
      // Track media types and component types use different codes: "vide" belongs to "imdc" and
      // sound to "sdec".
      EXPECT_TRUE(walked[track->MediaType() == "vide" ? "imdc" : "sdec"].contains(code));
    }
  }
}

// Two separators give three pieces, and a separator at either end gives an empty piece there. When
// nothing is split, Split returns false and the count is 0, not one piece holding the whole text.
TEST(Split, CutsAtEverySeparator) {
  struct Case {
    QString text, separator;
    bool split;
    QStringList pieces;
  };
  const Case cases[] = {
      {"a</dict>b</dict>c", "</dict>", true, {"a", "b", "c"}},
      {"</dict>x</dict>", "</dict>", true, {"", "x", ""}},
      {"no separator", "</dict>", false, {}},
      {"abc", "", false, {}},
      {"", ",", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    SplitMBS s;
    EXPECT_EQ(s.Split(c.text, c.separator), c.split);
    ASSERT_EQ(s.Count(), c.pieces.size());
    for (int i = 1; i <= s.Count(); ++i)
      EXPECT_EQ(s.Item(i), c.pieces[i - 1]);
    // Out of range gives an empty string, the same as a real empty piece. In "</dict>x</dict>"
    // items 0 and 1 are both empty, so only Count() tells them apart.
    EXPECT_EQ(s.Item(0), "");
    EXPECT_EQ(s.Item(s.Count() + 1), "");
  }
}

} // namespace
