/*
 * Checks how a folder is walked for movies and loaded into the grid, whether it comes from a
 * direct call, a dialog or a drop. A test typically builds a temporary tree, runs Crawl or
 * LoadNewMovies, and compares the lists and counts in Module1 with the expected order. Many tests
 * replace the movie-file test through PageMedia::SetMovieFileTest, so that empty files can count
 * as movies. That hook is shared and called from worker threads: its state needs a lock or an
 * atomic, and it has to be reset before the objects it captures go away.
 */
#include "GridHelpers.h"

#include "browser/PageMedia.h"
#include "browser/ProgressWindowSimple.h"
#include "platform/desktop/FinderLabel.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A fast stand-in for the movie-file test: any name ending in ".mov". It is asked on the media workers.
struct StandIn {
  // Guards tested, which several workers may append to at once. Because of that the recorded names
  // come in no dependable order; tests ask only whether a name is present.
  std::mutex lock;
  QStringList tested;
  StandIn() {
    PageMedia::SetMovieFileTest([this](const FolderItem& f) {
      const std::lock_guard<std::mutex> hold(lock);
      tested << f.Name();
      return f.Name().endsWith(".mov", Qt::CaseInsensitive);
    });
  }
  // The installed lambda holds a pointer to this object, so it must not stay in place after the
  // object is destroyed.
  ~StandIn() { PageMedia::SetMovieFileTest(nullptr); }
};

// Walks by TotalMovies instead of the list's own bound, so a comparison with the expected names
// checks the count as well as the entries.
QStringList ListedNames() {
  QStringList names;
  for (int i = 0; i < Module1.TotalMovies; ++i)
    names << Module1.MovieFolderitem(i).Name();
  return names;
}

// Calls the walk directly, without LoadNewMovies around it, so both lists first need their
// starting size: indexes 0 to 10000. The walk then cuts the movie list to what it found.
void Crawl(MainWindow& w, const QString& dir) {
  Module1.MovieFolderitem.Redim(10000);
  Module1.MovieFolderItemLabel.Redim(10000);
  w.Crawl(FolderItem(dir));
}
} // namespace

TEST(Crawl, RealMoviesPicturesAndTextWithTheDefaultExclusions) {
  Fixtures fx;
  MainWindow& w = OpenBrowserWithCells();
  fx.MovH264Aac("a.mov");
  fx.Jpeg("b.JPG");
  fx.Text("notes.txt");
  // A real movie whose whole name is "PNG" is left out while PNG is excluded: a name without a dot
  // is compared as if it were an extension.
  QFile::copy(fx.Path("a.mov"), fx.Path("PNG"));
  QFile::copy(fx.Path("a.mov"), fx.Path("clip.avi"));
  Crawl(w, fx.Dir());
  // The copy named clip.avi is listed because its content is a movie and AVI is not among the
  // default exclusions.
  EXPECT_EQ(ListedNames(), QStringList({"a.mov", "clip.avi"}));

  // Now clip.avi drops out, so neither the leading dot nor the case of an exclusion matters. PNG
  // comes back, and notes.txt, though no longer excluded, still fails the movie test.
  Module1.ExtensionsString = "JPG .AVI";
  Crawl(w, fx.Dir());
  EXPECT_EQ(ListedNames(), QStringList({"a.mov", "PNG"}));
}

TEST(FolderLoading, AppleDoubleCompanionsAreNoMovies) {
  Fixtures fx;
  fx.MovH264Aac("clip.mov");
  // As a copy from a Mac disk leaves them: the header, Finder information naming a QuickTime movie, and
  // a resource fork, here one holding a sound the probe would take for MPEG audio.
  const QString sound = fx.Make(
      "sound.mp2", {"-f", "lavfi", "-i", "sine=frequency=440:duration=0.5", "-c:a", "mp2", "-b:a", "64k", "-f", "mp2"});
  QFile soundFile(sound);
  ASSERT_TRUE(soundFile.open(QIODevice::ReadOnly));
  const QByteArray soundBytes = soundFile.readAll();
  QFile::remove(sound);
  // Writes a number as four bytes, highest first, so be32(256) gives 00 00 01 00.
  const auto be32 = [](qsizetype v) {
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
      out[i] = char((quint32(v) >> (24 - 8 * i)) & 0xff);
    return out;
  };
  const QByteArray resourceData = be32(soundBytes.size()) + soundBytes;
  // Four numbers of 4 bytes and 240 zero bytes make 256, which is the data offset named first. The
  // second offset follows the data directly, and the last number matches the 30 bytes at the end.
  const QByteArray fork = be32(256) + be32(256 + resourceData.size()) + be32(resourceData.size()) + be32(30) +
                          QByteArray(240, '\0') + resourceData + QByteArray(30, '\0');
  // The length 26 has to be given because the literal contains zero bytes. The offsets add up from
  // there: 26 plus two entries of 12 bytes is 50, and 50 plus the 32 bytes of Finder information
  // is 82, where the fork begins.
  const QByteArray companion = QByteArray("\x00\x05\x16\x07\x00\x02\x00\x00Mac OS X        \x00\x02", 26) + be32(9) +
                               be32(50) + be32(32) + be32(2) + be32(82) + be32(fork.size()) + QByteArray("MooVTVOD") +
                               QByteArray(24, '\0') + fork;
  fx.Text("._clip.mov", companion);
  // Cut after the fork's first 256 bytes, so its header promises data that is not there. It also
  // has no other.mp4 beside it, so a companion has to be recognised without its partner.
  fx.Text("._other.mp4", companion.left(82 + 256));

  ScriptedDialogs& dialogs = ScriptedDialogs::Install();
  MainWindow& w = OpenBrowserWithCells();
  w.AutoNumMovies().SetValue(true);
  w.LoadNewMovies(FolderItem(fx.Dir()));
  EXPECT_EQ(ListedNames(), QStringList({"clip.mov"}));
  EXPECT_EQ(Module1.numActualDisplayedMovies, 1);
  // The companions must be left out of the list altogether; listing them and then failing to open
  // them would raise this count.
  EXPECT_EQ(Module1.numUnreadableMovs, 0);
  EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join("|").toStdString();
  w.Close();
  RunEventLoop();
}

TEST(Crawl, BreadthFirstSortedOrderWithAndWithoutSubfolders) {
  QTemporaryDir dir;
  const QString top = dir.path();
  for (const char* f : {"B.mov", "a.mov", "s1/b1.mov", "s1/deep/d.mov", "S2/c.mov", "s1/deep/deeper/e.mov",
                        "S2/sub/f.mov", "s1/zz.mov"})
    Touch(top + "/" + f);
  StandIn fast;
  MainWindow& w = OpenBrowserWithCells();
  Crawl(w, top);
  // Each level is finished before the next: the top folder, then s1 and S2, then deep and sub,
  // then deeper. Names sort without regard to case, which puts a.mov before B.mov and s1 before
  // S2.
  EXPECT_EQ(ListedNames(), QStringList({"a.mov", "B.mov", "b1.mov", "zz.mov", "c.mov", "d.mov", "f.mov", "e.mov"}));
  EXPECT_EQ(Module1.FirstMovie, 0);

  Module1.CrawlDeep = false;
  Crawl(w, top);
  EXPECT_EQ(ListedNames(), QStringList({"a.mov", "B.mov"}));
  EXPECT_EQ(Module1.MovieFolderitem.Ubound(), 1) << "the list is cut to the movies found";
  // Only the movie list is cut; the label list keeps its starting size, so its bound says nothing
  // about the number of movies.
  EXPECT_EQ(Module1.MovieFolderItemLabel.Ubound(), 10000);
}

TEST(Crawl, CancelSkipsTheRestAndIsClearedAtTheEnd) {
  // Three folders of 200: the first batch of 256 is tested inside the second folder.
  QTemporaryDir dir;
  QStringList crawlOrder;
  for (int folder = 0; folder < 3; ++folder)
    for (int i = 0; i < 200; ++i) {
      // Padding to three digits makes the sorted order equal the numeric one, so crawlOrder can be
      // compared directly with the result.
      const QString name = QString("m%1.mov").arg(i, 3, 10, QChar('0'));
      Touch(QString("%1/sub%2/%3").arg(dir.path()).arg(folder).arg(name));
      crawlOrder << name;
    }
  MainWindow& w = OpenBrowserWithCells();
  w.AutoNumMovies().SetValue(true);
  // Counted on the worker threads and read by the timer on the main thread, hence atomic.
  std::atomic<int> calls = 0;
  PageMedia::SetMovieFileTest([&](const FolderItem&) {
    // The batch takes a while, as on a slow disk, so the crawl lets the event loop run right after it.
    if (calls++ == 0) QThread::msleep(20);
    return true;
  });
  // The user presses Cancel once the first batch is in.
  QTimer presser;
  QObject::connect(&presser, &QTimer::timeout, [&] {
    // A timer with interval 0 fires on each pass of the event loop, so it may come before any file
    // is tested; it waits for the first call.
    if (calls == 0) return;
    presser.stop();
    ProgressWindowSimple* progress = ProgressWindowSimple::Existing();
    ASSERT_NE(progress, nullptr);
    progress->CancelButton().Push();
  });
  presser.start(0);
  w.LoadNewMovies(FolderItem(dir.path()));
  PageMedia::SetMovieFileTest(nullptr);
  EXPECT_FALSE(presser.isActive()) << "Cancel was pressed during the crawl";
  // The batch of 256 covers the 200 files of sub0 and the first 56 of sub1, m000 to m055. The
  // other 344 files must not be tested at all.
  EXPECT_EQ(calls, 256) << "nothing is tested after the cancel";
  EXPECT_EQ(ListedNames(), crawlOrder.mid(0, 256)) << "the movies tested before the cancel are kept, in order";
  EXPECT_EQ(w.NumDisplayedMoviesText().Text(), "Movies #1-100 of 256 displayed");
  EXPECT_EQ(w.ThumbText(0).Text(), "m000.mov");
  EXPECT_TRUE(w.ThumbText(99).Visible());
  // A flag left set would cancel a later load as well.
  EXPECT_FALSE(Module1.CancelList);
  EXPECT_EQ(ProgressWindowSimple::Existing(), nullptr);
}

TEST(Crawl, LoopsFifosAndDanglingLinksEndTheWalkSafely) {
  QTemporaryDir dir;
  const QString top = dir.path();
  Touch(top + "/a.mov");
  Touch(top + "/sub/b.mov");
  // The link back points to the top folder and self to its own parent, so a walk that followed
  // links without remembering visited folders would go round in them.
  ASSERT_TRUE(QFile::link(top, top + "/sub/back"));
  ASSERT_TRUE(QFile::link(top + "/sub", top + "/sub/self"));
  ASSERT_TRUE(QFile::link(top + "/gone.mov", top + "/dangling.mov"));
  // The name ends in ".mov", so only the kind of file can keep it out. Opening a FIFO for reading
  // normally blocks until a writer appears, which would hang a worker.
  ASSERT_EQ(mkfifo(QFile::encodeName(top + "/pipe.mov").constData(), 0600), 0);
  StandIn fast;
  MainWindow& w = OpenBrowserWithCells();
  Crawl(w, top);
  EXPECT_EQ(ListedNames(), QStringList({"a.mov", "b.mov"}));
  EXPECT_FALSE(fast.tested.contains("pipe.mov")) << "a FIFO is never handed to the movie test";
}

TEST(Crawl, MoreThanTenThousandAndOneMoviesAreAllKept) {
  QTemporaryDir dir;
  // The lists start with indexes 0 to 10000, room for 10001 movies, so 49 of these need the lists
  // to grow.
  const int count = 10050;
  for (int i = 0; i < count; ++i)
    Touch(QString("%1/m%2.mov").arg(dir.path()).arg(i, 5, 10, QChar('0')));
  StandIn fast;
  MainWindow& w = OpenBrowserWithCells();
  Crawl(w, dir.path());
  ASSERT_EQ(Module1.TotalMovies, count);
  EXPECT_EQ(Module1.MovieFolderitem.Ubound(), count - 1);
  // The label list has to grow together with the movie list, since both are read with the same
  // index.
  EXPECT_GE(Module1.MovieFolderItemLabel.Ubound(), count - 1);
  EXPECT_EQ(Module1.MovieFolderitem(10001).Name(), "m10001.mov");
  EXPECT_EQ(Module1.MovieFolderitem(count - 1).Name(), "m10049.mov");
}

TEST(FolderLoading, DroppingTwoFoldersLoadsTheFirstAndADroppedFileDoesNothing) {
  QTemporaryDir one, two;
  Touch(one.path() + "/first.mov");
  Touch(two.path() + "/second.mov");
  StandIn fast;
  MainWindow& w = OpenBrowserWithCells();
  w.AutoNumMovies().SetValue(true);
  // Values left from an earlier favourite, page change and iPod load; loading another folder has
  // to clear each of them.
  Module1.currentFav = 3;
  Module1.CancelList = true; // a stale cancel from an earlier page change
  Module1.iPodIsLoaded = true;
  // Calls the drop handler directly, so the load is complete when it returns. A drop sent as
  // window events is loaded later instead.
  w.Event_DropObject({FolderItem(one.path()), FolderItem(two.path())});
  EXPECT_EQ(Module1.lastFolder, FolderItem(one.path()));
  EXPECT_EQ(Module1.TotalMovies, 1) << "a stale cancel does not empty the next load";
  EXPECT_EQ(Module1.currentFav, -1);
  EXPECT_FALSE(w.FavNameField().Visible());
  EXPECT_FALSE(Module1.iPodIsLoaded);
  EXPECT_FALSE(Module1.CancelList);

  w.Event_DropObject({FolderItem(two.path() + "/second.mov")});
  EXPECT_EQ(Module1.lastFolder, FolderItem(one.path()));
}

TEST(FolderLoading, ChosenFolderIsLoadedAndACancelledOrDeletedOneChangesNothing) {
  Fixtures fx;
  fx.MovH264Aac("a.mov");
  fx.Text("notes.txt");
  MainWindow& w = OpenBrowserWithCells();
  w.AutoNumMovies().SetValue(true);
  // Supplies one answer for the folder dialog. The first LoadNewMovies() uses it up, and the
  // second finds none, which stands for a cancelled dialog.
  ScriptedDialogs::Current().Files.push_back(FolderItem(fx.Dir()));
  w.LoadNewMovies();
  EXPECT_EQ(ListedNames(), QStringList({"a.mov"}));
  EXPECT_EQ(w.NumDisplayedMoviesText().Text(), "Movies #1-1 of 1 displayed");
  EXPECT_TRUE(PageMedia::HasMovie(w.ThumbMovie(0)));

  w.LoadNewMovies(); // cancelled dialog
  EXPECT_EQ(Module1.TotalMovies, 1);
  EXPECT_EQ(Module1.lastFolder, FolderItem(fx.Dir()));

  const FolderItem gone(fx.Dir() + "/deleted");
  w.LoadNewMovies(gone);
  // A missing folder still becomes lastFolder, while the list and the displayed movie stay those
  // of the previous one. Code must not assume that lastFolder always matches the list.
  EXPECT_EQ(Module1.lastFolder, gone);
  EXPECT_EQ(Module1.TotalMovies, 1);
  EXPECT_TRUE(PageMedia::HasMovie(w.ThumbMovie(0)));
}

TEST(Crawl, KeepsEachMoviesLabel) {
  MainWindow& w = OpenBrowserWithCells();
  QTemporaryDir dir;
  for (const char* name : {"a.mov", "b.mov", "c.mov"})
    Touch(dir.filePath(name));
  // Only the middle file is labelled, so a label list shifted by one against the movie list would
  // show up on either side.
  ASSERT_TRUE(SetFinderLabelMBS(FolderItem(dir.filePath("b.mov")), 6));
  StandIn standIn;
  Crawl(w, dir.path());
  ASSERT_EQ(ListedNames(), QStringList({"a.mov", "b.mov", "c.mov"}));
  EXPECT_EQ(Module1.MovieFolderItemLabel(0), 0);
  EXPECT_EQ(Module1.MovieFolderItemLabel(1), 6);
  EXPECT_EQ(Module1.MovieFolderItemLabel(2), 0);
}

namespace {
bool SendDrop(MainWindow& w, const QList<QUrl>& urls) {
  // The drop data lives only until this function returns. A load that runs later from the event
  // queue can use only what the handler took out of it.
  QMimeData data;
  data.setUrls(urls);
  // As the window system delivers one: the drag enters and moves over the window, then drops.
  QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w.Native(), &enter);
  QDragMoveEvent move(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w.Native(), &move);
  QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w.Native(), &drop);
  return drop.isAccepted();
}
} // namespace

TEST(FolderLoading, ADropIsAcceptedFirstAndLoadedFromTheEventQueue) {
  QTemporaryDir one, two, three;
  Touch(one.path() + "/first.mov");
  Touch(two.path() + "/second.mov");
  Touch(three.path() + "/third.mov");
  StandIn fast;
  MainWindow& w = OpenBrowserWithCells();
  w.AutoNumMovies().SetValue(true);
  w.AcceptFileDrop("any");

  EXPECT_TRUE(SendDrop(w, {QUrl::fromLocalFile(one.path()), QUrl::fromLocalFile(two.path())}));
  // OpenBrowserWithCells has just reset Module1, so a folder here could only come from loading
  // inside the drop event.
  EXPECT_TRUE(Module1.lastFolder.IsNil()) << "nothing loads inside the drop";
  EXPECT_TRUE(WaitUntil([] { return Module1.TotalMovies == 1; }));
  EXPECT_EQ(Module1.lastFolder, FolderItem(one.path()));

  // Led by a web address, a drop is no file drop: the local folder after it is not taken.
  EXPECT_FALSE(SendDrop(w, {QUrl("https://example.org/clip.mov"), QUrl::fromLocalFile(two.path())}));
  EXPECT_TRUE(SendDrop(w, {QUrl::fromLocalFile(three.path())}));
  // Waiting for a later drop to load gives a wrongly queued load of the refused one time to show
  // itself in the tested names.
  EXPECT_TRUE(WaitUntil([&] { return Module1.lastFolder == FolderItem(three.path()); }));
  // Taken by hand because the workers write the list under this lock.
  const std::lock_guard<std::mutex> hold(fast.lock);
  EXPECT_FALSE(fast.tested.contains("second.mov"));
  w.Close();
  RunEventLoop();
}

TEST(FolderLoading, AClosedWindowLoadsNothingAndBuildsNoSecondBrowser) {
  QTemporaryDir dir;
  Touch(dir.path() + "/a.mov");
  StandIn fast;
  MainWindow& w = OpenBrowserWithCells();
  {
    // The window is still called through w after Close, so the scope spans both calls, and the
    // event loop runs only once it has ended.
    const Window::BusyScope busy(w);
    w.Close();
    ASSERT_EQ(MainWindow::Existing(), nullptr);
    w.LoadNewMovies(FolderItem(dir.path()));
    // Loading must not reach for the window through a call that creates one when none exists, or
    // closing the browser during a load would bring up a second.
    EXPECT_EQ(MainWindow::Existing(), nullptr);
    EXPECT_EQ(ProgressWindowSimple::Existing(), nullptr);
  }
  RunEventLoop();
}

TEST(Crawl, AFaultMidwayLeavesTheCountAndTheListInAgreement) {
  QTemporaryDir dir;
  for (int i = 0; i < 300; ++i)
    Touch(QString("%1/m%2.mov").arg(dir.path()).arg(i, 3, 10, QChar('0')));
  PageMedia::SetMovieFileTest([](const FolderItem& f) {
    // Files are tested in batches of 256, so m290 fails in the second batch, after the first has
    // passed. The exception arises on a worker and still has to reach the caller of LoadNewMovies.
    if (f.Name() == "m290.mov") throw NilObjectException("a fault in the movie test");
    return true;
  });
  MainWindow& w = OpenBrowserWithCells();
  // A count that does not fit the new list, so the agreement checked below cannot come from a
  // counter that was never touched.
  Module1.TotalMovies = 7; // an earlier list
  EXPECT_THROW(w.LoadNewMovies(FolderItem(dir.path())), NilObjectException);
  PageMedia::SetMovieFileTest(nullptr);
  // The number kept after the fault is left open; what matters is that the count equals the upper
  // bound plus one and that no entry below it is nil.
  EXPECT_EQ(Module1.TotalMovies, Module1.MovieFolderitem.Ubound() + 1);
  for (int i = 0; i < Module1.TotalMovies; ++i)
    ASSERT_FALSE(Module1.MovieFolderitem(i).IsNil()) << i;
  EXPECT_EQ(ProgressWindowSimple::Existing(), nullptr);
  w.Close();
  RunEventLoop();
}

TEST(FolderLoading, NamesThatAreNotUtf8AreFoundOpenedAndLabelledByTheirBytes) {
  Fixtures fx;
  const QByteArray source = QFile::encodeName(fx.MovH264Aac("source.mov"));
  QTemporaryDir dir;
  const QByteArray root = QFile::encodeName(dir.path());
  // The single byte E9 is not valid UTF-8 here. Turning the name into a QString would replace it,
  // and the result would no longer name the file, so the paths are built as bytes.
  const QByteArray cafe = root + "/caf\xe9.mov";
  const QByteArray folder = root + "/f\xf6lder";
  const QByteArray inner = folder + "/inner.mov";
  // The system calls take the raw bytes directly, without the name passing through a QString.
  ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
  ASSERT_EQ(::link(source.constData(), cafe.constData()), 0);
  ASSERT_EQ(::link(source.constData(), inner.constData()), 0);
  ASSERT_TRUE(SetFinderLabelMBS(FolderItem::FromNative(cafe), 5));

  MainWindow& w = OpenBrowserWithCells();
  w.AutoNumMovies().SetValue(true);
  w.LoadNewMovies(FolderItem::FromNative(root));
  ASSERT_EQ(Module1.TotalMovies, 2);
  const FolderItem first = Module1.MovieFolderitem(0);
  EXPECT_EQ(first.NativeBytes(), cafe);
  // The name for display shows the replacement character U+FFFD, so it must not be used to find
  // the file again; NativeBytes() keeps the real path.
  EXPECT_EQ(first.Name(), QString("caf") + QChar(0xFFFD) + ".mov");
  EXPECT_EQ(Module1.MovieFolderItemLabel(0), 5);
  // The URL carries the original byte as %E9, not the encoded replacement character.
  EXPECT_TRUE(first.URL().toString(QUrl::FullyEncoded).endsWith("/caf%E9.mov")) << first.URL().toString().toStdString();
  EXPECT_EQ(Module1.MovieFolderitem(1).NativeBytes(), inner);
  EXPECT_EQ(Module1.MovieFolderitem(1).Parent().NativeBytes(), folder);
  EXPECT_TRUE(PageMedia::HasMovie(w.ThumbMovie(0))) << "opened by its real bytes";
  EXPECT_TRUE(PageMedia::HasMovie(w.ThumbMovie(1)));
  // The entry is a hard link to the source, so both have the same size if the length is read
  // through the real bytes.
  EXPECT_EQ(first.Length(), QFileInfo(QFile::decodeName(source)).size());
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
  w.Close();
  RunEventLoop();
}
