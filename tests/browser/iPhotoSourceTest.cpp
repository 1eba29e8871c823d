/*
 * Drives the browser window's iPhoto button from end to end. The tests write an AlbumData.xml,
 * script the dialog answers where some are needed, call OpeniPhotoButton_Action and then compare
 * the state in Module1, the window and the recorded dialogs. Module1.iPhotoAlias steers the path
 * taken: "nil" leads to the default place in the pictures folder, while a stored record is
 * followed instead. Dialogs are recorded cumulatively, so a test installs a new ScriptedDialogs
 * before a further press whose messages it wants to judge alone.
 */
#include "SourceHelpers.h"

#include <QTemporaryDir>
#include <sys/stat.h>

namespace {
// Heading and body are parted by two carriage returns, not line feeds. The texts below are
// compared as whole strings, so a change of wording in the program has to be made here too.
const QString CR = QString(QChar(13));
const QString NotFound = "Your iPhoto Library could not be found at the default location." + CR + CR +
                         "In the following dialogs please select your iPhoto Library.";
const QString VersionQuestion = "iPhoto Version" + CR + CR + "Are you using iPhoto '08 or higher?";
const QString Sorry = "Sorry" + CR + CR + "We could not find the AlbumData.xml file inside the iPhoto Library folder.";
const QString NoMovies = "No Movies Found" + CR + CR + "No movies were found in your iPhoto Library.";
const QString CannotOpen = "Can not open movies" + CR + CR + "Kavindo can not open the files in this iPhoto Library.";
const QString Select = "Select your iPhoto Library";
const QString Damaged = "Damaged iPhoto Library" + CR + CR +
                        "Kavindo could not read part of the AlbumData.xml file in your iPhoto Library. The movies "
                        "listed in the damaged part are not shown.";

// The paths become XML text, so an ampersand or angle bracket in a file name must be written as an
// entity or the album would be malformed.
QByteArray escaped(const QString& path) { return path.toHtmlEscaped().toUtf8(); }

// Builds one image entry, its id serving as the key in front of the dict. An empty originalPath
// leaves the key out altogether, so the program meets an absent key and not an empty string.
QByteArray entry(int id, const QByteArray& type, const QString& imagePath, const QString& originalPath = {}) {
  QByteArray e = "<key>" + QByteArray::number(id) + "</key><dict><key>MediaType</key><string>" + type + "</string>";
  e += "<key>ImagePath</key><string>" + escaped(imagePath) + "</string>";
  if (!originalPath.isEmpty()) e += "<key>OriginalPath</key><string>" + escaped(originalPath) + "</string>";
  return e + "</dict>\n";
}

// Wraps the entries in a complete property list. With withList false the entries are dropped
// together with their list, which leaves a well-formed album that has a version and nothing else.
QByteArray album(const QByteArray& entries, const QByteArray& version = "6.0.6", bool withList = true) {
  QByteArray doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n"
                   "<key>Application Version</key><string>" +
                   version + "</string>\n";
  if (withList) doc += "<key>Master Image List</key>\n<dict>\n" + entries + "</dict>\n";
  return doc + "</dict>\n</plist>\n";
}

struct iPhotoTest : SourceTest {
  QString pictures;
  QString defaultAlbum;
  void SetUp() override {
    SourceTest::SetUp();
    pictures = SpecialFolder::Pictures().NativePath();
    defaultAlbum = pictures + "/iPhoto Library/AlbumData.xml";
    // No library is remembered at the start, so a press looks at the default place unless the test
    // stores a record first.
    Module1.iPhotoAlias = "nil";
  }
  // Creates the parent folders and replaces earlier content, so a shorter album leaves no tail of
  // a longer one. The file is closed on return, before the program reads it, and the path is
  // handed back so that calls can be nested.
  QString Write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    return path;
  }
  // An album of two movies, one named with an ampersand, and a picture.
  QString TwoMovieAlbum(const QString& path) {
    const QString amp = Link(QFileInfo(path).path() + "/Originals/Tom & Jerry.mov");
    const QString plain = Link(QFileInfo(path).path() + "/Originals/plain.mov");
    // The picture stands between the movies, so a total of 2 shows that it was passed over and
    // that the scan went on behind it.
    return Write(path, album(entry(1, "Movie", amp) + entry(2, "Image", fx.Jpeg()) + entry(3, "Movie", plain)));
  }
  // The state expected after an album was opened, even one that gave no movie or was cancelled
  // midway. lastFolder is the album file itself, not the folder around it, and the progress window
  // must be gone.
  void ExpectLoaded(const QString& albumPath, int movies) {
    EXPECT_EQ(Module1.lastFolder, FolderItem(albumPath));
    EXPECT_EQ(Module1.TotalMovies, movies);
    EXPECT_TRUE(Module1.iPhotoIsLoaded);
    EXPECT_FALSE(Module1.iPodIsLoaded);
    EXPECT_EQ(Module1.FirstMovie, 0);
    EXPECT_EQ(ProgressWindowSimple::Existing(), nullptr);
  }
};
} // namespace

TEST_F(iPhotoTest, TheDefaultLibraryIsLoadedAndRemembered) {
  TwoMovieAlbum(defaultAlbum);
  PriorFolderList();
  w->OpeniPhotoButton_Action();
  ExpectLoaded(defaultAlbum, 2);
  EXPECT_EQ(Listed(pictures + "/iPhoto Library/Originals"), QStringList({"Tom & Jerry.mov", "plain.mov"}));
  EXPECT_EQ(Module1.numActualDisplayedMovies, 2);
  EXPECT_EQ(Module1.numUnreadableMovs, 0) << "the path with an entity names the real file";
  EXPECT_EQ(w->ThumbText(0).Text(), "Tom & Jerry.mov");
  EXPECT_EQ(Module1.MovieFolderItemLabel(1), 0);
  EXPECT_EQ(showings, 1);
  EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join("|").toStdString();
  EXPECT_TRUE(dialogs->Prompts.isEmpty());
  // The default library is remembered as well, although no dialog was needed to find it.
  EXPECT_EQ(w->DecodeAliasRecord(Module1.iPhotoAlias), FolderItem(defaultAlbum));
  ExpectFavoritesCleared();
}

// In an album of version 5.0.4 the ImagePath here is a JPEG and the movie stands under
// OriginalPath. Taking ImagePath, as the 6.0.6 albums of the other tests need, would list
// modified.jpg.
TEST_F(iPhotoTest, Version5TakesTheOriginalFile) {
  const QString original = Link(fx.Path("Originals/clip.mov"));
  Write(defaultAlbum, album(entry(1, "Movie", fx.Jpeg("modified.jpg"), original), "5.0.4"));
  w->OpeniPhotoButton_Action();
  ExpectLoaded(defaultAlbum, 1);
  EXPECT_EQ(Module1.MovieFolderitem(0), FolderItem(original));
}

TEST_F(iPhotoTest, AStaleAliasLeadsToTheDialogsWhoseChoiceIsRemembered) {
  struct Case {
    bool yes;
    bool chooseFolder;
    const char* kind;
  };
  // Yes to the version question brings up a file dialog, No a folder dialog. The middle case
  // answers the file dialog with a folder; the AlbumData.xml inside it must then be the one loaded
  // and remembered.
  for (const Case c :
       {Case{true, false, "OpenFile"}, Case{true, true, "OpenFile"}, Case{false, true, "SelectFolder"}}) {
    QTemporaryDir gone, found;
    // The record is made while the file exists, since an alias cannot be created for a missing
    // item. Removing the file afterwards is what makes it stale.
    Module1.iPhotoAlias = w->CreateAliasRecord(FolderItem(TwoMovieAlbum(gone.filePath("AlbumData.xml"))));
    ASSERT_NE(Module1.iPhotoAlias, "nil");
    QFile::remove(gone.filePath("AlbumData.xml"));
    TwoMovieAlbum(defaultAlbum); // the default place is not looked at while an alias is known
    const QString chosen = TwoMovieAlbum(found.filePath("AlbumData.xml"));
    dialogs = &ScriptedDialogs::Install();
    dialogs->Answers = {c.yes};
    dialogs->Files = {FolderItem(c.chooseFolder ? found.path() : chosen)};
    w->OpeniPhotoButton_Action();
    EXPECT_EQ(dialogs->Messages, QStringList({NotFound})) << c.kind;
    EXPECT_EQ(dialogs->Questions, QStringList({VersionQuestion}));
    EXPECT_EQ(dialogs->DialogKinds, QStringList({c.kind}));
    EXPECT_EQ(dialogs->Prompts, QStringList({Select}));
    EXPECT_EQ(dialogs->Titles, QStringList({Select}));
    EXPECT_EQ(dialogs->InitialFolders, QStringList({pictures}));
    ExpectLoaded(chosen, 2);
    EXPECT_EQ(w->DecodeAliasRecord(Module1.iPhotoAlias), FolderItem(chosen));
  }
}

TEST_F(iPhotoTest, CancellingTheDialogsChangesNoListAndSaysSorryOnlyForAFileThatWasKnown) {
  QTemporaryDir gone, empty;
  const QString staleAlias = w->CreateAliasRecord(FolderItem(TwoMovieAlbum(gone.filePath("AlbumData.xml"))));
  QFile::remove(gone.filePath("AlbumData.xml"));
  struct Case {
    QString alias;
    FolderItem chosen;
    bool sorry;
  };
  // Sorry follows for a remembered file that is gone, for a chosen folder without an album, and
  // for a default library folder without one. A plain cancel with nothing remembered, or a choice
  // that does not exist, ends after the first message.
  const Case cases[] = {{staleAlias, FolderItem(), true},
                        {"nil", FolderItem(), false},
                        {"nil", FolderItem(empty.path()), true},
                        {"nil", FolderItem(empty.filePath("missing")), false},
                        {"nil", FolderItem(), true}}; // with a library folder but no album file in it
  for (const Case& c : cases) {
    // The second and the last case hold the same alias and choice; this folder alone turns the
    // expected result from no Sorry to Sorry, so it must not exist earlier. The address comparison
    // works because c is a reference into the array.
    if (&c == &cases[4]) QDir().mkpath(pictures + "/iPhoto Library");
    Module1.iPhotoAlias = c.alias;
    dialogs = &ScriptedDialogs::Install();
    dialogs->Answers = {false};
    // A nil choice leaves the script without a file, which plays the part of a cancelled dialog.
    if (!c.chosen.IsNil()) dialogs->Files = {c.chosen};
    PriorFolderList();
    w->OpeniPhotoButton_Action();
    EXPECT_EQ(dialogs->Messages, c.sorry ? QStringList({NotFound, Sorry}) : QStringList({NotFound}));
    EXPECT_EQ(dialogs->Prompts.size(), 1);
    ExpectPriorFolderListKept();
    ExpectFavoritesCleared();
    EXPECT_EQ(Module1.iPhotoAlias, c.alias) << "a stale record is kept";
    w->ListBox1().DeleteAllRows();
  }
}

TEST_F(iPhotoTest, TheStoredAliasIsUsedNextTimeAndAfterARestart) {
  QTemporaryDir elsewhere;
  const QString chosen = TwoMovieAlbum(elsewhere.filePath("My Library/AlbumData.xml"));
  dialogs->Answers = {false};
  dialogs->Files = {FolderItem(elsewhere.filePath("My Library"))};
  w->OpeniPhotoButton_Action();
  ExpectLoaded(chosen, 2);

  dialogs = &ScriptedDialogs::Install();
  // Clears the count of the first load, so the 2 expected next has to come from a new one.
  Module1.TotalMovies = 0;
  w->OpeniPhotoButton_Action();
  ExpectLoaded(chosen, 2);

  // The old window must close before the new one opens, and w must then point to the new one,
  // because the presses and checks that follow go through it.
  w->Close();
  RunEventLoop();
  w = &OpenBrowserWithCells(); // reads the preferences the closing wrote
  dialogs = &ScriptedDialogs::Install();
  ASSERT_NE(Module1.iPhotoAlias, "nil");
  w->OpeniPhotoButton_Action();
  ExpectLoaded(chosen, 2);
  EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join("|").toStdString();
  EXPECT_TRUE(dialogs->Prompts.isEmpty());
}

TEST_F(iPhotoTest, AlbumsWithoutUsableMoviesSayWhyAndShowAnEmptyiPhotoList) {
  QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n";
  // Each entity from b to j holds ten references to the one before: b stands for 10 copies of a, c
  // for 100, and j for 1,000,000,000. Full expansion would take gigabytes, so the parser has to
  // give up early, and the album then counts as one without movies.
  for (char c = 'b'; c <= 'j'; ++c)
    bomb += "<!ENTITY " + QByteArray(1, c) + " \"" + ("&" + QByteArray(1, char(c - 1)) + ";").repeated(10) + "\">\n";
  bomb += "]>\n<plist><dict><key>Master Image List</key><dict><key>1</key><dict><key>MediaType</key>"
          "<string>Movie</string><key>ImagePath</key><string>/&j;</string></dict></dict></dict></plist>\n";
  struct Case {
    const char* what;
    QByteArray content;
    QString message;
  };
  // CannotOpen is expected where a movie entry was read but its path is of no use: one is
  // relative, the other, at 5001 characters, exceeds the Linux limit of 4096 bytes. NoMovies is
  // expected where no movie entry was obtained.
  const Case cases[] = {
      {"relative path", album(entry(1, "Movie", "Originals/clip.mov")), CannotOpen},
      {"overlong path", album(entry(1, "Movie", "/" + QString(5000, 'a'))), CannotOpen},
      {"no master image list", album(entry(1, "Movie", movie), "6.0.6", false), NoMovies},
      {"pictures only", album(entry(1, "Image", fx.Jpeg())), NoMovies},
      {"entity bomb", bomb, NoMovies},
  };
  for (const Case& c : cases) {
    Write(defaultAlbum, c.content);
    dialogs = &ScriptedDialogs::Install();
    PriorFolderList();
    w->OpeniPhotoButton_Action();
    EXPECT_EQ(dialogs->Messages, QStringList({c.message})) << c.what;
    ExpectLoaded(defaultAlbum, 0);
    // Ubound is the last index, so -1 means an empty array; the prior list must not survive behind
    // a total of 0.
    EXPECT_EQ(Module1.MovieFolderitem.Ubound(), -1);
    EXPECT_EQ(Module1.numActualDisplayedMovies, 0);
    EXPECT_FALSE(w->ThumbMovie(0).Visible());
    w->ListBox1().DeleteAllRows();
  }
}

TEST_F(iPhotoTest, ATruncatedAlbumKeepsItsFirstMoviesAndAPipeIsNeverWaitedOn) {
  const QString a = Link(fx.Path("a.mov")), b = Link(fx.Path("b.mov")), c = Link(fx.Path("c.mov"));
  const QByteArray whole = album(entry(1, "Movie", a) + entry(2, "Movie", b) + entry(3, "Movie", c));
  // The cut falls inside the third entry's path, so two entries are complete and the third has
  // neither its file name nor its closing tags.
  Write(defaultAlbum, whole.left(whole.indexOf("c.mov")));
  w->OpeniPhotoButton_Action();
  ExpectLoaded(defaultAlbum, 2);
  EXPECT_EQ(dialogs->Messages, QStringList({Damaged}));
  EXPECT_EQ(Module1.numActualDisplayedMovies, 2);

  QFile::remove(defaultAlbum);
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
  // plain open would hang the test. The album file is removed first because mkfifo fails on an
  // existing path.
  ASSERT_EQ(::mkfifo(QFile::encodeName(defaultAlbum).constData(), 0600), 0);
  dialogs = &ScriptedDialogs::Install();
  w->OpeniPhotoButton_Action();
  EXPECT_EQ(dialogs->Messages, QStringList({"NilObjectException in ParseiPhotoDB"}));
  ExpectLoaded(defaultAlbum, 0);
  EXPECT_EQ(Module1.MovieFolderitem.Ubound(), -1) << "the list agrees with its count after the fault";
}

TEST_F(iPhotoTest, ADamagedByteLosesOnlyItsEntryAndIsToldOnce) {
  QByteArray entries;
  for (int i = 0; i < 12; ++i)
    entries += entry(i, "Movie", Link(fx.Path(QString("m%1.mov").arg(i))));
  QByteArray damaged = album(entries);
  // The byte FE never occurs in UTF-8. It replaces the m of m8.mov, so entry 8 is lost and the
  // later ones move down by one: m9 to index 8, m11 to index 10.
  damaged[damaged.indexOf("m8.mov")] = '\xfe';
  Write(defaultAlbum, damaged);
  w->OpeniPhotoButton_Action();
  ExpectLoaded(defaultAlbum, 11);
  EXPECT_EQ(Module1.MovieFolderitem(7), FolderItem(fx.Path("m7.mov")));
  EXPECT_EQ(Module1.MovieFolderitem(8), FolderItem(fx.Path("m9.mov")));
  EXPECT_EQ(Module1.MovieFolderitem(10), FolderItem(fx.Path("m11.mov")));
  EXPECT_EQ(Module1.numActualDisplayedMovies, 11);
  EXPECT_EQ(dialogs->Messages, QStringList({Damaged}));

  // Damage before every movie, and in the XML's first bytes: every other movie still, and the message once.
  for (const QByteArray& at : {QByteArray("<key>0</key>"), QByteArray("<?xml"), QByteArray("<plist")}) {
    damaged = album(entries);
    // Offset 2 hits the e of the key tag, the x of the XML declaration and the l of the plist tag.
    // The first costs movie 0, so 11 remain and m1 leads; the other two cost no movie and all 12
    // are expected.
    damaged[damaged.indexOf(at) + 2] = at == "<key>0</key>" ? '<' : '\xff';
    Write(defaultAlbum, damaged);
    dialogs = &ScriptedDialogs::Install();
    w->OpeniPhotoButton_Action();
    ExpectLoaded(defaultAlbum, at == "<key>0</key>" ? 11 : 12);
    EXPECT_EQ(Module1.MovieFolderitem(0), FolderItem(fx.Path(at == "<key>0</key>" ? "m1.mov" : "m0.mov")));
    EXPECT_EQ(dialogs->Messages, QStringList({Damaged})) << at.constData();
  }
}

TEST_F(iPhotoTest, CancelStopsTheScanAfterTheEntryAtHand) {
  QByteArray entries;
  for (int i = 0; i < 40; ++i)
    entries += entry(i, "Movie", Link(fx.Path(QString("m%1.mov").arg(i))));
  Write(defaultAlbum, album(entries));
  // The cancel is raised from the showing hook, while the load is running. One movie of the 40 is
  // kept, and CancelList must be down again afterwards.
  onShowing = [](int) { CancelAfterFirstItem(); };
  w->OpeniPhotoButton_Action();
  ExpectLoaded(defaultAlbum, 1);
  EXPECT_FALSE(Module1.CancelList);
  EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join("|").toStdString();
}

TEST_F(iPhotoTest, MoreThanTenThousandAndOneMoviesAreAllKept) {
  QByteArray entries;
  // The entries share one path, so this also shows that duplicates are not merged: 10005 entries
  // give a last index of 10004.
  for (int i = 0; i < 10005; ++i)
    entries += entry(i, "Movie", movie);
  Write(defaultAlbum, album(entries));
  w->OpeniPhotoButton_Action();
  ExpectLoaded(defaultAlbum, 10005);
  EXPECT_EQ(Module1.MovieFolderitem.Ubound(), 10004);
  EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join("|").toStdString();
}
