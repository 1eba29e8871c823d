/*
 * Builds iPod lookalikes from plain folders, reports them as mounted volumes, clicks the iPod
 * button and checks the shared Module1 state and the list. Disk makes a volume root, Music adds
 * the folders that a scan looks into, and Mount replaces the source of volumes, so it has to come
 * before the click it is meant for. iPods are scanned one after another and the later list takes
 * the place of the earlier, so a result of the first has to be read from the onShowing hook.
 */
#include "SourceHelpers.h"

#include <QTemporaryDir>
#include <sys/stat.h>

namespace {
const QString CR = QString(QChar(13));
const QString NoiPod = "No iPod Found" + CR + CR +
                       "Your iPod must be visible on the desktop. If it is connected and not visible on your desktop "
                       "confim in iTunes that your iPod is in Manual Mode with Disk Use Enabled.";
const QString NoMovies = "No Movies Found" + CR + CR + "No readable movies were found on the attached iPod.";

struct iPodTest : SourceTest {
  // Deleted with its content when the fixture is destroyed, so the disks do not outlive their
  // test.
  QTemporaryDir disks;
  QString Disk(const QString& name) {
    const QString path = disks.filePath(name);
    QDir().mkpath(path);
    return path;
  }
  QString Music(const QString& disk) {
    const QString path = disk + "/iPod_Control/Music";
    QDir().mkpath(path);
    return path;
  }
  void Mount(const QStringList& points) {
    // points is captured by value, since the function is called later, when the caller's temporary
    // list is gone.
    SetVolumesForTests([points] {
      std::vector<FolderItem> volumes;
      for (const QString& p : points)
        volumes.emplace_back(p);
      return volumes;
    });
  }
};
} // namespace

TEST_F(iPodTest, EachiPodIsLoadedUnderItsOwnShowingAndTheLastStaysInTheGrid) {
  const QString plain = Disk("USBSTICK"), a = Disk("IPOD_A"), b = Disk("IPOD_B");
  // A folder named like a media folder, but on a volume without iPod_Control, so its movie must
  // not be listed.
  Link(plain + "/F00/stray.mov");
  Link(Music(a) + "/F00/a1.m4v");
  Link(Music(a) + "/F01/a2.mov");
  Link(Music(b) + "/F00/b1.mp4");
  Mount({plain, a, b});
  PriorFolderList();
  // No count can be -1, so the check below also fails if the second showing does not happen.
  int firstiPodMovies = -1;
  onShowing = [&](int n) {
    // At the second showing the first scan is over and the second has added nothing yet, so
    // TotalMovies is still 2, for a1.m4v and a2.mov.
    if (n == 2) firstiPodMovies = Module1.TotalMovies;
  };
  w->OpeniPodButton_Action();

  EXPECT_EQ(showings, 2);
  EXPECT_EQ(firstiPodMovies, 2);
  EXPECT_EQ(Listed(b), QStringList({"iPod_Control/Music/F00/b1.mp4"}));
  EXPECT_EQ(Module1.lastFolder, FolderItem(b + "/iPod_Control"));
  EXPECT_TRUE(Module1.iPodIsLoaded);
  EXPECT_FALSE(Module1.iPhotoIsLoaded);
  EXPECT_EQ(Module1.FirstMovie, 0);
  EXPECT_EQ(Module1.numActualDisplayedMovies, 1);
  EXPECT_EQ(w->ThumbText(0).Text(), "b1.mp4");
  EXPECT_EQ(Module1.numUnreadableMovs, 0);
  EXPECT_EQ(Module1.MovieFolderItemLabel(0), 0);
  EXPECT_EQ(ProgressWindowSimple::Existing(), nullptr);
  EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join("|").toStdString();
  ExpectFavoritesCleared();
}

TEST_F(iPodTest, WithNoiPodMountedOnlyTheFavoritesSelectionChanges) {
  const QString plain = Disk("USBSTICK");
  // A Music folder at the root of the disk does not make it an iPod; iPod_Control is missing.
  QDir().mkpath(plain + "/Music/F00");
  for (const QStringList& mounted : {QStringList{plain}, QStringList{}}) {
    // The same script stays installed for both rounds, so the message of the first has to be
    // cleared by hand.
    dialogs->Messages.clear();
    Mount(mounted);
    PriorFolderList();
    w->OpeniPodButton_Action();
    EXPECT_EQ(dialogs->Messages, QStringList({NoiPod}));
    ExpectPriorFolderListKept();
    ExpectFavoritesCleared();
    w->ListBox1().DeleteAllRows();
  }
}

TEST_F(iPodTest, MediaFoldersAreTakenInNumberOrderWithNoBoundFromTheItemCount) {
  const QString full = Disk("FULL"), sparse = Disk("SPARSE");
  // F00 to F19 exist, but the movies go into the first and last of them. A scan that ended at an
  // empty folder would miss F19.
  for (int i = 0; i < 20; ++i)
    QDir().mkpath(Music(full) + QString("/F%1").arg(i, 2, 10, QChar('0')));
  Link(Music(full) + "/F19/b.mov");
  Link(Music(full) + "/F00/a.mov");
  // In number order 100 follows 19, while as text F100 would come before F19.
  Link(Music(full) + "/F100/c.mov");
  // This folder and the next two are not taken: F7 lacks the leading zero that F05 has, F007 has
  // one too many, and f01 starts with a small letter.
  Link(Music(full) + "/F7/x.mov");
  Link(Music(full) + "/F007/y.mov");
  Link(Music(full) + "/f01/z.mov");
  Link(Music(full) + "/iTunes DB");
  fx.Text("../notes");                                      // a stray file is no folder
  QFile::copy(fx.Path("source.mov"), Music(full) + "/F20"); // a file named like a media folder
  // Two folders with numbers up to 5: a loop bounded by the item count of 2 would end before F05.
  Link(Music(sparse) + "/F00/s0.mov");
  Link(Music(sparse) + "/F05/s5.mov");

  Mount({full});
  w->OpeniPodButton_Action();
  EXPECT_EQ(Listed(full), QStringList({"iPod_Control/Music/F00/a.mov", "iPod_Control/Music/F19/b.mov",
                                       "iPod_Control/Music/F100/c.mov"}));
  Mount({sparse});
  w->OpeniPodButton_Action();
  EXPECT_EQ(Listed(sparse), QStringList({"iPod_Control/Music/F00/s0.mov", "iPod_Control/Music/F05/s5.mov"}));
  EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join("|").toStdString();
}

TEST_F(iPodTest, MoviesAreRegularFilesWithAMovieEndingInAnyCase) {
  const QString ipod = Disk("IPOD");
  const QString f00 = Music(ipod) + "/F00";
  Link(f00 + "/clip.m4v");
  Link(f00 + "/CLIP.MOV");
  // The ending decides, not the content: an audio-only file named clip.mp4 is listed, while
  // song.m4a is not.
  QFile::rename(fx.AudioOnlyM4a("sound.mp4"), f00 + "/clip.mp4");
  Link(f00 + "/song.m4a");
  Link(f00 + "/clip.m4v.part");
  // The folder here and the pipe below have a movie ending but are not regular files. Opening the
  // pipe to find out could block, as nothing writes to it.
  QDir().mkpath(f00 + "/folder.mov");
  ASSERT_EQ(::mkfifo(QFile::encodeName(f00 + "/pipe.mov").constData(), 0600), 0);
  Mount({ipod});
  w->OpeniPodButton_Action();
  EXPECT_EQ(Listed(f00), QStringList({"clip.m4v", "CLIP.MOV", "clip.mp4"}));
  EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join("|").toStdString();
}

TEST_F(iPodTest, AniPodWithoutMusicShowsAnEmptyiPodList) {
  const QString ipod = Disk("IPOD");
  QDir().mkpath(ipod + "/iPod_Control/Device");
  Mount({ipod});
  PriorFolderList();
  w->OpeniPodButton_Action();
  // iPod_Control alone is enough for an iPod, so the message is NoMovies and not NoiPod, and the
  // earlier list gives way to an empty one.
  EXPECT_EQ(dialogs->Messages, QStringList({NoMovies}));
  EXPECT_EQ(Module1.TotalMovies, 0);
  EXPECT_EQ(Module1.MovieFolderitem.Ubound(), -1);
  EXPECT_EQ(Module1.numActualDisplayedMovies, 0);
  EXPECT_FALSE(w->ThumbMovie(0).Visible());
  EXPECT_EQ(Module1.lastFolder, FolderItem(ipod + "/iPod_Control"));
  EXPECT_TRUE(Module1.iPodIsLoaded);
  EXPECT_FALSE(Module1.iPhotoIsLoaded);
  EXPECT_EQ(showings, 1);
}

TEST_F(iPodTest, CancelEndsOnlyTheiPodBeingScannedAndOtherLoadsAreRefusedMeanwhile) {
  const QString a = Disk("IPOD_A"), b = Disk("IPOD_B"), folder = Disk("FOLDER");
  for (int i = 0; i < 40; ++i)
    Link(Music(a) + QString("/F00/a%1.mov").arg(i, 2, 10, QChar('0')));
  for (int i = 0; i < 3; ++i)
    Link(Music(b) + QString("/F03/b%1.mov").arg(i));
  Link(folder + "/dropped.mov");
  Mount({a, b});
  int firstiPodMovies = -1;
  bool refusedTried = false;
  onShowing = [&](int n) {
    // The cancel is armed for the first iPod alone; the three movies listed for the second show
    // that it did not carry over.
    if (n == 1) {
      CancelAfterFirstItem();
      // A drop and further clicks while the scan runs are refused.
      QTimer::singleShot(0, [&] {
        // Set from a timer that fires while the scan lets events through. Without this flag the
        // test would pass even if the refused calls had not been tried.
        refusedTried = true;
        w->Event_DropObject({FolderItem(folder)});
        w->OpeniPodButton_Action();
        w->OpeniPhotoButton_Action();
      });
    }
    if (n == 2) firstiPodMovies = Module1.TotalMovies;
  };
  w->OpeniPodButton_Action();

  EXPECT_TRUE(refusedTried);
  EXPECT_EQ(firstiPodMovies, 1) << "the first iPod keeps what was found before the cancel";
  // Two iPods, two showings: the refused clicks opened no progress window of their own.
  EXPECT_EQ(showings, 2);
  EXPECT_EQ(Listed(b), QStringList({"iPod_Control/Music/F03/b0.mov", "iPod_Control/Music/F03/b1.mov",
                                    "iPod_Control/Music/F03/b2.mov"}));
  EXPECT_FALSE(Module1.CancelList);
  EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join("|").toStdString();
  EXPECT_TRUE(dialogs->Prompts.isEmpty());
}

TEST_F(iPodTest, MoreThanTenThousandAndOneMoviesAreAllKept) {
  const QString ipod = Disk("IPOD");
  const QString f00 = Music(ipod) + "/F00";
  // Padding to five digits makes name order equal number order, so index 10004 must hold
  // m10004.m4v.
  for (int i = 0; i < 10005; ++i)
    Link(f00 + QString("/m%1.m4v").arg(i, 5, 10, QChar('0')));
  Mount({ipod});
  w->OpeniPodButton_Action();
  EXPECT_EQ(Module1.TotalMovies, 10005);
  EXPECT_EQ(Module1.MovieFolderitem.Ubound(), 10004);
  EXPECT_EQ(Module1.MovieFolderitem(10004).Name(), "m10004.m4v");
  // The label array may be longer than the movie list, but it has to reach the last movie's index.
  EXPECT_GE(Module1.MovieFolderItemLabel.Ubound(), 10004);
  EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join("|").toStdString();
}
