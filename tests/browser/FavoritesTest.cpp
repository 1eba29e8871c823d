/*
 * Checks the favorites, which live in three places that must agree: the rows of ListBox1, the
 * table Module1.aFavsAlias with its count numFavs, and the file FavsFile. Opening the browser
 * reads the file, closing it or renaming with Return writes it, and adding changes only the list
 * and the table. In the table, column 0 holds the alias record as a string and column 1 the name.
 * Module1.currentFav is an index into the same rows, so a deletion has to move it along. Several
 * tests close the window, run the event loop and only then read the file, since that is when the
 * write can be seen.
 */
#include "BrowserTestHelpers.h"

#include "platform/desktop/MacAlias.h"
#include "platform/framework/App.h"
#include "shell/Resources.h"
#include "sources/FavoritesFile.h"
#include "support/EventLoop.h"
#include "support/FileSizeLimit.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"

#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <sys/stat.h>

namespace {
QString FavsPath() { return TestEnvironment::Home() + "/.config/Kavindo/FavsFile"; }

// A file that is missing or cannot be opened reads as empty, so a test that relies on the file
// being there has to check for that itself.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Rows(MainWindow& w) {
  QStringList rows;
  for (int i = 0; i < w.ListBox1().ListCount(); ++i)
    rows << w.ListBox1().Cell(i, 0);
  return rows;
}

// Goes by numFavs and not by the table's bound, because the table may have more room than there
// are favorites. Compared with Rows, it shows whether list and table have drifted apart.
QStringList TableNames() {
  QStringList names;
  for (int i = 0; i < Module1.numFavs; ++i)
    names << Module1.aFavsAlias(i, 1);
  return names;
}

QString Folder(const QString& name) {
  const QString dir = TestEnvironment::Home() + "/Favs/" + name;
  // mkpath also succeeds when the folder exists, so the same name can be asked for again, as each
  // deletion case does with A to D.
  QDir().mkpath(dir);
  return dir;
}

QWidget* Viewport(MainWindow& w) { return w.ListBox1().List()->viewport(); }

void ClickRow(MainWindow& w, int row, Qt::MouseButton button = Qt::LeftButton) {
  QListWidget* list = w.ListBox1().List();
  // The item's rectangle is in the viewport's coordinates, so the click goes to the viewport and
  // not to the list widget around it.
  ClickAt(list->viewport(), list->visualItemRect(list->item(row)).center(), button);
}

// A drag entering the list, then the drop: Qt delivers a drop only to the widget the drag entered.
bool SendDrop(MainWindow& w, const QMimeData* data) {
  const QPoint at(10, 10);
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Viewport(w), &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Viewport(w), &drop);
  // Tells whether the list accepted the drag. The drop is sent either way, so a caller can also
  // check that a refused drag inserts nothing.
  return enter.isAccepted();
}

void DropUrls(MainWindow& w, const QStringList& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& p : paths)
    urls << QUrl::fromLocalFile(p);
  data.setUrls(urls);
  SendDrop(w, &data);
}

// The browser with favorites A, B, C and D, from folders under the test home.
MainWindow& BrowserWithABCD() {
  MainWindow& w = OpenBrowserWithCells();
  // Called once for each deletion case, so the rows and the current index left by the case before
  // are dropped before the four folders are added.
  w.ListBox1().DeleteAllRows();
  Module1.currentFav = -1;
  for (const char* name : {"A", "B", "C", "D"})
    w.CreateFavsAlias(FolderItem(Folder(name)));
  return w;
}
} // namespace

TEST(Favorites, ThreeFavoritesSurviveClosingAndOpeningByteForByte) {
  MainWindow& w = OpenBrowserWithCells();
  EXPECT_EQ(Module1.numFavs, 0) << "first run: no file, no favorites";
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
  w.CreateFavsAlias(FolderItem(Folder(QString::fromUtf8("Ferien Zürich"))));
  w.CreateFavsAlias(FolderItem(Folder(QString::fromUtf8("映画"))));
  w.CreateFavsAlias(FolderItem(Folder("plain")));
  // A record with NUL bytes and bytes above 0x7F travels untouched.
  Module1.aFavsAlias(2, 0) = AliasRecordToString(QByteArray("\0rec\0\xfe\xff", 7));
  // Copied before the window closes, because Module1 is replaced below and these strings are then
  // the only record of what was saved.
  const QStringList aliases = {Module1.aFavsAlias(0, 0), Module1.aFavsAlias(1, 0), Module1.aFavsAlias(2, 0)};
  EXPECT_FALSE(QFile::exists(FavsPath())) << "adding writes nothing";
  w.Close();
  RunEventLoop();
  const QByteArray written = ReadAll(FavsPath());
  ASSERT_FALSE(written.isEmpty());

  // A fresh state stands for a new start of the program: whatever the table holds after the next
  // line has come from the file.
  Module1 = ModuleState();
  MainWindow& again = MainWindow::Instance();
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
  ASSERT_EQ(Module1.numFavs, 3);
  EXPECT_EQ(TableNames(), QStringList({QString::fromUtf8("Ferien Zürich"), QString::fromUtf8("映画"), "plain"}));
  EXPECT_EQ(Rows(again), TableNames());
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Module1.aFavsAlias(i, 0), aliases[i]) << i;
  // Writing out what was just read must give the same bytes, which shows that reading and writing
  // lose nothing, neither the NULs nor the names beyond ASCII.
  again.WriteFavFile();
  EXPECT_EQ(ReadAll(FavsPath()), written);
}

TEST(Favorites, ClosingWithNoneWritesTheVersionAndACountOfZero) {
  MainWindow& w = OpenBrowserWithCells();
  w.Close();
  RunEventLoop();
  const QByteArray version = App().ShortVersion().toUtf8();
  // The file starts with one byte for the length of the version, then the version, then the count
  // in two bytes. A version "1.0" with no favorites would give 3, '1', '.', '0', 0, 0.
  EXPECT_EQ(ReadAll(FavsPath()), char(version.size()) + version + QByteArray(2, '\0'));
}

TEST(Favorites, ADamagedFileGivesTheRecordsBeforeTheDamage) {
  QDir().mkpath(QFileInfo(FavsPath()).path());
  QFile f(FavsPath());
  // The literals below are cut after \x01 because a hex escape takes in every hex digit that
  // follows; joined to "9" or "a" it would become another number.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Says 3, holds one record.
  f.write(QByteArray("\x01"
                     "9\0\x03"
                     "\0\0\0\x01"
                     "a"
                     "\0\0\0\x03"
                     "One",
                     16));
  // The 16 bytes are the version "9" with its length (2), the count 3 (2), a record length of 1
  // (4), the record "a" (1), a name length of 3 (4) and the name "One" (3). The second record is
  // missing altogether.
  f.close();
  MainWindow& w = OpenBrowserWithCells();
  EXPECT_EQ(ScriptedDialogs::Current().Messages, QStringList{"OutOfBounds in Read Favs"});
  // The count follows the records really read, not the 3 in the file, so list and table hold one
  // favorite each.
  EXPECT_EQ(Module1.numFavs, 1);
  EXPECT_EQ(Rows(w), QStringList{"One"});
}

TEST(Favorites, ACountBelowZeroIsDamageThatLosesNoFavorite) {
  // A start of its own: no browser window left open reads the file for it.
  if (MainWindow* open = MainWindow::Existing()) open->Close();
  RunEventLoop();
  ScriptedDialogs& dialogs = ScriptedDialogs::Install();
  const QString home = TestEnvironment::Home() + "/Favs/";
  QDir().mkpath(home + "Trip");
  QDir().mkpath(home + "Work");
  MacAliasMBS trip, work;
  ASSERT_EQ(trip.Create(FolderItem(), FolderItem(home + "Trip")), 0);
  ASSERT_EQ(work.Create(FolderItem(), FolderItem(home + "Work")), 0);
  QByteArray tripRecord, workRecord;
  // GetRecord gives the record in its string form, while Encode takes raw bytes, so it is
  // converted back first.
  ASSERT_TRUE(AliasRecordFromString(trip.GetRecord(), tripRecord));
  ASSERT_TRUE(AliasRecordFromString(work.GetRecord(), workRecord));
  QByteArray damaged = FavoritesFile::Encode("1.0", {{tripRecord, "Trip"}, {workRecord, "Work"}});
  // Byte 0 is the version's length and bytes 1 to 3 are "1.0", so the count sits in bytes 4 and 5.
  // It was 00 02; as 80 02, read as a signed 16-bit number, it is -32768 + 2.
  damaged[4] = char(0x80); // the count's high byte: -32766
  QDir().mkpath(QFileInfo(FavsPath()).path());
  QFile f(FavsPath());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(damaged);
  f.close();
  // From here on the destructor removes both files even when an ASSERT leaves the test early, so
  // that no later test opens with this damaged file.
  const struct Cleanup {
    ~Cleanup() {
      QFile::remove(FavsPath());
      QFile::remove(FavsPath() + ".damaged");
    }
  } cleanup;

  MainWindow& w = OpenBrowserWithCells();
  EXPECT_EQ(dialogs.Messages, QStringList{"OutOfBounds in Read Favs"});
  // Both records are read although the count is useless: the damage is reported, but the records
  // behind it are intact.
  EXPECT_EQ(Rows(w), QStringList({"Trip", "Work"}));
  w.Close();
  RunEventLoop();
  EXPECT_EQ(ReadAll(FavsPath()), damaged) << "nothing changed, nothing written";
  EXPECT_FALSE(QFile::exists(FavsPath() + ".damaged"));

  // The first write over the damaged file keeps its bytes beside it.
  MainWindow& again = OpenBrowserWithCells();
  QDir().mkpath(home + "New");
  // This addition makes the list differ from the file, so the next close writes, unlike the close
  // above.
  again.CreateFavsAlias(FolderItem(home + "New"));
  again.Close();
  RunEventLoop();
  EXPECT_EQ(ReadAll(FavsPath() + ".damaged"), damaged);
  const FavoritesFile::Parsed written = FavoritesFile::Parse(ReadAll(FavsPath()));
  EXPECT_FALSE(written.damaged);
  ASSERT_EQ(written.favorites.size(), 3u);
  // The old record comes through the damaged file and the new write with its bytes unchanged.
  EXPECT_EQ(written.favorites[0].alias, tripRecord);
  EXPECT_EQ(written.favorites[1].name, "Work");
  EXPECT_EQ(written.favorites[2].name, "New");

  MainWindow& third = OpenBrowserWithCells();
  EXPECT_EQ(Rows(third), QStringList({"Trip", "Work", "New"}));
  third.Close();
  RunEventLoop();
}

TEST(Favorites, AnUnreadableFileNeitherHangsNorIsReplaced) {
  QDir().mkpath(QFileInfo(FavsPath()).path());
  // Opening a FIFO for reading normally blocks until someone opens it for writing. A reader that
  // did so would hang the test here.
  ASSERT_EQ(::mkfifo(QFile::encodeName(FavsPath()).constData(), 0600), 0);
  MainWindow& w = OpenBrowserWithCells();
  EXPECT_EQ(ScriptedDialogs::Current().Messages, QStringList{"NilObject in Read Favs"});
  // Gives the close something to save, so that the refusal to write is really put to the test.
  w.CreateFavsAlias(FolderItem(Folder("new")));
  w.Close();
  RunEventLoop();
  EXPECT_EQ(ScriptedDialogs::Current().Messages, QStringList({"NilObject in Read Favs", "NilObject in Write Favs"}));
  struct stat info {};
  // lstat looks at the entry itself without opening it, so the check cannot block on the FIFO as a
  // read would.
  ASSERT_EQ(::lstat(QFile::encodeName(FavsPath()).constData(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "still the FIFO";
}

TEST(Favorites, AnOpeningStoppedBeforeTheReaderReplacesNoFile) {
  QDir().mkpath(QFileInfo(FavsPath()).path());
  QFile f(FavsPath());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // One whole favorite in 17 bytes: version "1" (2), count 1 (2), record "a" with its length (5)
  // and name "Kept" with its length (8).
  const QByteArray kept("\x01"
                        "1\0\x01"
                        "\0\0\0\x01"
                        "a"
                        "\0\0\0\x04"
                        "Kept",
                        17);
  f.write(kept);
  f.close();
  // Without its pictures the toolbar refuses its buttons, which ends the opening early.
  class NoPictures : public ResourceFork {
  public:
    PictureRef GetPicture(int) override { return nullptr; }
  };
  // The pictures must be gone before Instance() creates the window, because the opening is what
  // asks for them.
  InstallResourceFork(std::make_unique<NoPictures>());
  MainWindow& w = MainWindow::Instance();
  EXPECT_EQ(ScriptedDialogs::Current().Messages, QStringList{"NilObject in MainWindow Open"});
  // The file holds one favorite but the table none, since the opening ended before the file was
  // read. Writing this empty table at the close would lose "Kept", so the write has to be refused.
  EXPECT_EQ(Module1.numFavs, 0);
  w.Close();
  RunEventLoop();
  EXPECT_EQ(ScriptedDialogs::Current().Messages,
            QStringList({"NilObject in MainWindow Open", "NilObject in Write Favs"}));
  EXPECT_EQ(ReadAll(FavsPath()), kept);
}

TEST(Favorites, AFailedWriteKeepsTheOldFile) {
  MainWindow& w = OpenBrowserWithCells();
  w.CreateFavsAlias(FolderItem(Folder("one")));
  w.WriteFavFile();
  const QByteArray old = ReadAll(FavsPath());
  ASSERT_FALSE(old.isEmpty());
  // With a second favorite whose name has 100 characters, the new contents are longer than the
  // file written above.
  w.CreateFavsAlias(FolderItem(Folder(QString(100, 'x'))));

  {
    // The limit lasts only as long as this block, so the checks after it run without it.
    const FileSizeLimit limit;
    w.WriteFavFile();
  }

  EXPECT_EQ(ScriptedDialogs::Current().Messages, QStringList{"NilObject in Write Favs"});
  EXPECT_EQ(ReadAll(FavsPath()), old);
  EXPECT_EQ(Module1.numFavs, 2) << "the table is unchanged";
}

TEST(Favorites, DeletingKeepsTheCurrentFavoriteInStep) {
  // current and selected are set before act runs; rows, expectCurrent and expectSelected are what
  // must hold after it. An index of -1 stands for none.
  struct Case {
    const char* what;
    int current, selected;
    std::function<void(MainWindow&)> act;
    QStringList rows;
    int expectCurrent, expectSelected;
  };
  // Deleting a given row selects the current favorite afterwards, while deleting the selected row
  // leaves nothing selected. With 2 current, row 0 deleted by number ends with selection 1, but
  // deleted as the selection it ends with -1.
  const auto byRow = [](int row) { return [row](MainWindow& w) { w.DeleteFav(row); }; };
  const auto selectedRow = [](MainWindow& w) { w.DeleteFav(); };
  const auto ctrlKey = [](int key) {
    return [key](MainWindow& w) { PressKey(w.ListBox1().List(), key, Qt::ControlModifier); };
  };
  const auto menuRow = [](int row, const QString& choice) {
    return [row, choice](MainWindow& w) {
      QStringList offered;
      // The chooser runs inside the right click below and writes to the local list by reference,
      // so it has to be taken out again before this function returns.
      ContextualMenu::SetChooser([&](const QStringList& rows) {
        offered = rows;
        return rows.contains(choice) ? rows[rows.indexOf(choice)] : QString();
      });
      ClickRow(w, row, Qt::RightButton);
      ContextualMenu::SetChooser(nullptr);
      EXPECT_EQ(offered, QStringList({"", "Delete Favorite"}));
      // The clicked row is forgotten after each use of the menu, also when the empty row was
      // chosen and nothing was deleted.
      EXPECT_EQ(w.currentCMMClickRow, -1);
    };
  };
  const QStringList abcd = {"A", "B", "C", "D"};
  const std::vector<Case> cases = {
      {"row 0 before the current", 2, 2, byRow(0), {"B", "C", "D"}, 1, 1},
      {"row 3 after the current", 2, 2, byRow(3), {"A", "B", "C"}, 2, 2},
      {"the current row itself", 2, 2, byRow(2), {"A", "B", "D"}, -1, -1},
      {"a row, none current", -1, -1, byRow(1), {"A", "C", "D"}, -1, -1},
      {"a row past the last", 2, 2, byRow(4), abcd, 2, 2},
      {"selected row 0", 2, 0, selectedRow, {"B", "C", "D"}, 1, -1},
      {"selected row 3", 2, 3, selectedRow, {"A", "B", "C"}, 2, -1},
      {"the selected current row", 2, 2, selectedRow, {"A", "B", "D"}, -1, -1},
      {"nothing selected", 2, -1, selectedRow, abcd, 2, -1},
      {"\"-\"", 2, 0, [](MainWindow& w) { Click(w.DeletefavButton().Widget()); }, {"B", "C", "D"}, 1, -1},
      {"Ctrl+Backspace", 2, 1, ctrlKey(Qt::Key_Backspace), {"A", "C", "D"}, 1, -1},
      {"Ctrl+Delete", 2, 1, ctrlKey(Qt::Key_Delete), {"A", "C", "D"}, 1, -1},
      {"Ctrl+Backspace, nothing selected", 2, -1, ctrlKey(Qt::Key_Backspace), abcd, 2, -1},
      {"Backspace without Ctrl", 2, 1, [](MainWindow& w) { PressKey(w.ListBox1().List(), Qt::Key_Backspace); }, abcd, 2,
       1},
      {"Delete Favorite on row 0, row 3 selected", 2, 3, menuRow(0, "Delete Favorite"), {"B", "C", "D"}, 1, 1},
      {"Delete Favorite on the current row", 2, 3, menuRow(2, "Delete Favorite"), {"A", "B", "D"}, -1, -1},
      {"the menu's empty row", 2, 3, menuRow(0, ""), abcd, 2, 3},
  };
  // A deletion before the current favorite moves its index down by one, a deletion after it
  // changes nothing, and deleting the favorite itself gives -1. With 2 current, deleting rows 0, 3
  // and 2 gives 1, 2 and -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainWindow& w = BrowserWithABCD();
    w.FavNameField().SetText("name");
    // Set directly and not by a click, since a click would load the favorite's folder.
    Module1.currentFav = c.current;
    w.ListBox1().SetListIndex(c.selected);
    c.act(w);
    EXPECT_EQ(Rows(w), c.rows);
    EXPECT_EQ(TableNames(), c.rows);
    // The last favorite must still have a place in the table: with three left, the bound has to be
    // at least 2.
    EXPECT_GE(Module1.aFavsAlias.Ubound(1), Module1.numFavs - 1);
    EXPECT_EQ(Module1.currentFav, c.expectCurrent);
    EXPECT_EQ(w.ListBox1().ListIndex(), c.expectSelected);
    if (std::string(c.what) == "\"-\"") {
      EXPECT_EQ(w.FavNameField().Text(), "");
    }
  }
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
}

TEST(Favorites, AClickLoadsTheFavoriteOnce) {
  Fixtures fx;
  MainWindow& w = OpenBrowserWithCells();
  Module1.currentFav = -1;
  // The folders hold two and three movies, so TotalMovies alone tells which favorite was loaded.
  w.CreateFavsAlias(FolderItem(MovieFolder("two", fx.MovH264Aac(), 2)));
  w.CreateFavsAlias(FolderItem(MovieFolder("three", fx.MovH264Aac(), 3)));
  w.FavNameField().SetVisible(false); // as a folder drop on the window leaves it
  w.FavNameText().SetVisible(false);

  ClickRow(w, 1);
  EXPECT_EQ(Module1.TotalMovies, 3);
  EXPECT_EQ(Module1.currentFav, 1);
  EXPECT_EQ(w.ListBox1().ListIndex(), 1);
  EXPECT_EQ(w.FavNameField().Text(), "three");
  EXPECT_TRUE(w.FavNameField().Visible());
  EXPECT_TRUE(w.FavNameText().Visible());

  // Created after the first load, so it counts only what the next clicks open: none for the row
  // that is already current, one for the other row.
  ProgressOpenings progress;
  ClickRow(w, 1);
  EXPECT_EQ(progress.count, 0) << "the current favorite is not loaded again";
  ClickRow(w, 0);
  EXPECT_EQ(progress.count, 1);
  EXPECT_EQ(Module1.TotalMovies, 2);
  EXPECT_EQ(Module1.currentFav, 0);
}

TEST(Favorites, ArrowsThenReturnRenameTheFavoriteTheFieldNames) {
  Fixtures fx;
  MainWindow& w = OpenBrowserWithCells();
  Module1.currentFav = -1;
  w.CreateFavsAlias(FolderItem(MovieFolder("first", fx.MovH264Aac(), 1)));
  // This folder is empty, so if the arrow key loaded it, TotalMovies would drop from 1 to 0.
  w.CreateFavsAlias(FolderItem(Folder("second")));
  w.CreateFavsAlias(FolderItem(Folder("third")));
  ClickRow(w, 0);
  ASSERT_EQ(Module1.currentFav, 0);
  ASSERT_EQ(w.FavNameField().Text(), "first");

  PressKey(w.ListBox1().List(), Qt::Key_Down);
  EXPECT_EQ(w.ListBox1().ListIndex(), 1);
  EXPECT_EQ(w.FavNameField().Text(), "second");
  // Selection and current favorite now differ, 1 against 0. The field follows the selection, and
  // so does the rename below.
  EXPECT_EQ(Module1.currentFav, 0) << "moving the selection loads nothing";
  EXPECT_EQ(Module1.TotalMovies, 1);

  QWidget* field = w.FavNameField().Widget();
  w.FavNameField().SetText("");
  Type(field, "Zwei");
  // Keypad Enter carries the same "\r" text as Return, so the two can be told apart only by the
  // key code.
  PressKey(field, Qt::Key_Enter, Qt::KeypadModifier, "\r");
  EXPECT_EQ(Rows(w), QStringList({"first", "second", "third"})) << "Enter only edits";
  EXPECT_FALSE(QFile::exists(FavsPath()));

  PressKey(field, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(Rows(w), QStringList({"first", "Zwei", "third"}));
  EXPECT_EQ(Module1.aFavsAlias(1, 1), "Zwei");
  EXPECT_EQ(w.ListBox1().ListIndex(), 1);
  // Parsed while the window is still open, so the write must have come from Return and not from a
  // close.
  const FavoritesFile::Parsed onDisk = FavoritesFile::Parse(ReadAll(FavsPath()));
  ASSERT_EQ(onDisk.favorites.size(), 3u) << "written at once";
  EXPECT_EQ(onDisk.favorites[1].name, "Zwei");

  // An empty name is taken as it is; with no row selected Return does nothing.
  w.FavNameField().SetText("");
  PressKey(field, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(Module1.aFavsAlias(1, 1), "");
  w.ListBox1().SetListIndex(-1);
  w.FavNameField().SetText("nobody");
  PressKey(field, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(Rows(w), QStringList({"first", "", "third"}));
}

TEST(Favorites, DroppedFoldersAreAddedAtTheEnd) {
  Fixtures fx;
  MainWindow& w = OpenBrowserWithCells();
  Module1.currentFav = -1;
  const QString one = Folder("one"), two = Folder("two");
  DropUrls(w, {one});
  DropUrls(w, {one});
  EXPECT_EQ(Rows(w), QStringList({"one", "one"})) << "the same folder twice";
  // The text file between the two folders is passed over, and the folders keep the order in which
  // they were dropped.
  DropUrls(w, {two, fx.Text("plain.txt"), one});
  EXPECT_EQ(Rows(w), QStringList({"one", "one", "two", "one"}));
  EXPECT_EQ(TableNames(), Rows(w));
  EXPECT_EQ(w.ListBox1().ListIndex(), -1);
  EXPECT_EQ(Module1.currentFav, -1);
  EXPECT_EQ(Module1.TotalMovies, 0) << "nothing loaded";
  EXPECT_FALSE(QFile::exists(FavsPath()));

  // A row dragged onto its own list inserts nothing.
  QListWidget* list = w.ListBox1().List();
  std::unique_ptr<QMimeData> row(list->model()->mimeData({list->model()->index(0, 0)}));
  // If the drag carried no data at all, a refusal would say nothing about how the list treats its
  // own rows.
  ASSERT_FALSE(row->formats().isEmpty());
  EXPECT_FALSE(SendDrop(w, row.get())) << "the list refuses the drag";
  EXPECT_EQ(list->count(), 4);
  EXPECT_EQ(Rows(w), TableNames());
}

TEST(Favorites, AFavoriteWhoseFolderIsGone) {
  MainWindow& w = OpenBrowserWithCells();
  Module1.currentFav = -1;
  const QString gone = Folder("gone");
  w.CreateFavsAlias(FolderItem(gone));
  w.CreateFavsAlias(FolderItem(Folder("stays")));
  w.CreateFavsAlias(FolderItem(Folder("current")));
  // Made current without loading anything, so lastFolder is still empty when the check below looks
  // at it.
  Module1.currentFav = 2;
  w.ListBox1().SetListIndex(2);
  ASSERT_TRUE(QDir(gone).removeRecursively());
  const QString question = "Oops! That folder is currently not available. Would you like to delete this favorite?";

  ScriptedDialogs& dialogs = ScriptedDialogs::Install(); // unanswered: the default, No
  ClickRow(w, 0);
  EXPECT_EQ(dialogs.Questions, QStringList{question});
  EXPECT_EQ(Rows(w), QStringList({"gone", "stays", "current"}));
  EXPECT_EQ(Module1.currentFav, 2);
  EXPECT_EQ(Module1.lastFolder, FolderItem()) << "nothing loaded";

  // With Yes, row 0 goes and the current favorite moves from 2 to 1. With No, above, neither rows
  // nor index changed.
  dialogs.Answers.push_back(true);
  ClickRow(w, 0);
  EXPECT_EQ(dialogs.Questions.size(), 2);
  EXPECT_EQ(Rows(w), QStringList({"stays", "current"}));
  EXPECT_EQ(Module1.currentFav, 1);
  EXPECT_EQ(w.ListBox1().ListIndex(), 1) << "the current favorite stays selected";
  EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST(Favorites, AFavoriteWhoseRecordHasADamagedByteLoadsItsFolder) {
  Fixtures fx;
  MainWindow& w = OpenBrowserWithCells();
  Module1.currentFav = -1;
  w.CreateFavsAlias(FolderItem(MovieFolder("kept", fx.MovH264Aac(), 2)));
  w.CreateFavsAlias(FolderItem(Folder("other")));
  QByteArray good;
  ASSERT_TRUE(AliasRecordFromString(Module1.aFavsAlias(0, 0), good));
  ScriptedDialogs& dialogs = ScriptedDialogs::Install();
  // The magic, the path's length, a byte of the path and the checksum.
  for (const qsizetype at : {qsizetype(1), qsizetype(9), qsizetype(12), good.size() - 1}) {
    // Starts from the good record each time, so one byte is wrong and not the sum of the earlier
    // passes.
    QByteArray bytes = good;
    // Inverting all eight bits changes the byte whatever its value was.
    bytes[at] = char(~bytes[at]);
    Module1.aFavsAlias(0, 0) = AliasRecordToString(bytes);
    // A click on the current favorite does not load it again, so without this reset the later
    // passes would check nothing.
    Module1.currentFav = -1;
    Module1.TotalMovies = 0;
    ClickRow(w, 0);
    EXPECT_TRUE(dialogs.Questions.isEmpty()) << at;
    EXPECT_EQ(Module1.TotalMovies, 2) << at;
    EXPECT_EQ(Module1.currentFav, 0) << at;
    EXPECT_EQ(Module1.aFavsAlias(0, 0), AliasRecordToString(bytes)) << "the record stays as it is";
  }
  EXPECT_TRUE(dialogs.Messages.isEmpty());
}
