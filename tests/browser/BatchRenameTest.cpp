/*
 * Drives the batch rename window over a browser loaded with copies of fixture movies. A window
 * test fills a folder, loads it with LoadIntoBrowser and only then opens the window, whose row i
 * stands for movie i of the displayed page. Text in a row's new name field turns its old name red,
 * and OK, Cancel or the close box ends the window. The tests run the event loop before they expect
 * Existing() to be null. Failures reach the user as dialogs, which ScriptedDialogs records for
 * comparison.
 */
#include "RowsHelpers.h"

#include "support/FileBytes.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"

#include <QLineEdit>
#include <QMainWindow>

namespace {
// Without QDir::Hidden, names with a leading dot are left out. The list comes sorted by name, so
// two listings of an unchanged folder compare equal.
QStringList Entries(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

const QColor Red(255, 0, 0);
const QColor Black(0, 0, 0);
} // namespace

TEST(BatchRename, TypingMarksARowAndEmptyingTheFieldUnmarksIt) {
  Fixtures fx;
  CopyMovie(fx.MovH264Aac(), fx.Path("f"), {"clip.mov", "other.mov"});
  LoadIntoBrowser(fx.Path("f"));
  BatchRenameWindow& w = OpenRenameWindow();
  QWidget* field = w.NewNameField(0).Widget();
  EXPECT_EQ(w.OldNameText(0).TextColor(), Black);
  TypeKey(field, Qt::Key_X, "x");
  EXPECT_EQ(w.NewNameField(0).Text(), "x");
  EXPECT_EQ(w.OldNameText(0).TextColor(), Red);
  EXPECT_EQ(w.OldNameText(1).TextColor(), Black) << "only its own row";
  TypeKey(field, Qt::Key_Backspace, QString());
  EXPECT_EQ(w.OldNameText(0).TextColor(), Black);
  // Text set by code must mark its row as a key press does; the OK test below fills its fields
  // this way.
  w.NewNameField(1).SetText("by the program");
  EXPECT_EQ(w.OldNameText(1).TextColor(), Red);
}

TEST(BatchRename, AClickIntoAnEmptyFieldFillsInTheNameAndSelectsItsStem) {
  Fixtures fx;
  // Rows in the crawl's order: a leading dot first, then a.b.mov, clip.mov and a name without a dot.
  CopyMovie(fx.MovH264Aac(), fx.Path("f"), {"clip.mov", "a.b.mov", "noext", ".hidden.mov"});
  LoadIntoBrowser(fx.Path("f"));
  BatchRenameWindow& w = OpenRenameWindow();
  // The selected stem ends at the first dot, not the last, so a.b.mov selects only "a". A name
  // that starts with a dot would have an empty stem and is selected whole, like one without a dot.
  const struct {
    QString name;
    QString selected;
  } rows[] = {{".hidden.mov", ".hidden.mov"}, {"a.b.mov", "a"}, {"clip.mov", "clip"}, {"noext", "noext"}};
  for (int i = 0; i < 4; ++i) {
    auto* edit = static_cast<QLineEdit*>(w.NewNameField(i).Widget());
    ClickAt(edit, QPoint(300, 10));
    EXPECT_EQ(edit->text(), rows[i].name) << i;
    EXPECT_EQ(edit->selectedText(), rows[i].selected) << i;
    EXPECT_EQ(edit->selectionStart(), 0) << i;
    EXPECT_EQ(w.OldNameText(i).TextColor(), Red) << i;
    EXPECT_TRUE(w.NewNameField(i).HasFocus()) << i;
  }

  // Typing replaces the stem and keeps the extension; a second click only places the caret.
  auto* clip = static_cast<QLineEdit*>(w.NewNameField(2).Widget());
  ClickAt(clip, QPoint(300, 10));
  // The four letters of "clip" are selected again, so the key replaces them and leaves ".mov"
  // standing.
  clip->setSelection(0, 4);
  TypeKey(clip, Qt::Key_Z, "z");
  EXPECT_EQ(clip->text(), "z.mov");
  // Two pixels from the left edge is before the first letter, hence caret position 0 below.
  ClickAt(clip, QPoint(2, 10));
  EXPECT_EQ(clip->text(), "z.mov");
  EXPECT_FALSE(clip->hasSelectedText());
  EXPECT_EQ(clip->cursorPosition(), 0);
}

TEST(BatchRename, OkRenamesTheMarkedRowsReportsEachFailureAndReloadsTheFirstPage) {
  Fixtures fx;
  const QString dir = fx.Path("page");
  const QString movie = fx.MovH264Aac();
  const QString other = fx.Mp4Mpeg4();
  QStringList fillers;
  // Sixteen names from 00-fill-00.mov to 00-fill-15.mov sort before the rows under test and fill
  // the first page.
  for (int i = 0; i < 16; ++i)
    fillers << QString("00-fill-%1.mov").arg(i, 2, 10, QChar('0'));
  CopyMovie(movie, dir, fillers);
  // Rows are renamed in order, each against the folder as it stands by then. Row 06 takes
  // twice.mov, so row 07 is refused. Row 14 is refused because 15-swap.mov still exists, and row
  // 15 because 14-swap.mov therefore kept its name: a swap is not resolved. The long name has 256
  // letters, one more than the usual limit of 255 bytes.
  const struct {
    QString file;
    QString typed;
    QString message; // empty: none
    QString after;   // the file's name afterwards
  } rows[] = {
      {"01-new.mov", "renamed.mov", "", "renamed.mov"},
      {"02-empty.mov", "", "", "02-empty.mov"},
      {"03-same.mov", "03-same.mov", "", "03-same.mov"},
      {"04-taken.mov", "05-other.mov", "105", "04-taken.mov"},
      {"05-other.mov", "", "", "05-other.mov"},
      {"06-twice.mov", "twice.mov", "", "twice.mov"},
      {"07-twice.mov", "twice.mov", "105", "07-twice.mov"},
      {"08-slash.mov", "a/b.mov", "105", "08-slash.mov"},
      {"09-up.mov", "../x.mov", "105", "09-up.mov"},
      {"10-dot.mov", ".", "105", "10-dot.mov"},
      {"11-dotdot.mov", "..", "105", "11-dotdot.mov"},
      {"12-long.mov", QString(256, 'n'), "105", "12-long.mov"},
      {"13-gone.mov", "back.mov", "101", ""},
      {"14-swap.mov", "15-swap.mov", "105", "14-swap.mov"},
      {"15-swap.mov", "14-swap.mov", "105", "15-swap.mov"},
  };
  QMap<QString, QByteArray> contents;
  for (const auto& row : rows) {
    // 05 and 15 are the targets of refused renames by 04 and 14. Their different bytes make an
    // overwrite show up in the content check, where identical copies would hide it.
    const bool distinct = row.file.startsWith("05") || row.file.startsWith("15");
    CopyMovie(distinct ? other : movie, dir, {row.file});
    // Keyed by the old name, so the bytes can be looked for under whatever name the row ends with.
    contents[row.file] = Read(dir + "/" + row.file);
  }
  // With this folder present, a/b.mov is a path that a plain move could reach, so only a check of
  // the name itself refuses it.
  QDir().mkpath(dir + "/a");

  MainWindow& browser = LoadIntoBrowser(dir, 16);
  // Starting on the second page shows the 15 rows alone and lets the return to the first page be
  // seen afterwards.
  Module1.FirstMovie = 16;
  browser.DisplayMovies();
  ASSERT_EQ(Module1.numActualDisplayedMovies, 15);
  BatchRenameWindow& w = OpenRenameWindow();
  for (int i = 0; i < 15; ++i) {
    ASSERT_EQ(w.OldNameText(i).Text(), rows[i].file);
    w.NewNameField(i).SetText(rows[i].typed);
  }
  // Removed only after the page and the window have been filled, so its row is still there when OK
  // looks for the file.
  QFile::remove(dir + "/13-gone.mov");
  // Row 09 aims at ../x.mov, which would land in this parent folder.
  const QStringList parentBefore = Entries(fx.Dir());

  w.OKButton().Push();

  QStringList expected;
  // One message for each refused row, in row order. Comparing the whole list also proves that
  // renamed, empty and unchanged rows raise none.
  for (const auto& row : rows) {
    if (row.message.isEmpty()) continue;
    const QString text = row.message == "105" ? "Invalid name/name already exists" : "File was not found";
    expected << "Error on file " + row.file + "\r\r" + text;
  }
  EXPECT_EQ(ScriptedDialogs::Current().Messages, expected);
  for (const auto& row : rows) {
    if (row.after.isEmpty()) continue;
    EXPECT_EQ(Read(dir + "/" + row.after), contents[row.file]) << row.file.toStdString();
  }
  EXPECT_FALSE(QFile::exists(dir + "/01-new.mov"));
  EXPECT_FALSE(QFile::exists(dir + "/06-twice.mov"));
  EXPECT_FALSE(QFile::exists(dir + "/back.mov"));
  EXPECT_TRUE(Entries(dir + "/a").isEmpty()) << "nothing moved into a subfolder";
  EXPECT_EQ(Entries(fx.Dir()), parentBefore) << "nothing moved out of the folder";
  // 16 fillers, the 15 rows less 13-gone.mov, and the folder a. TotalMovies below leaves the
  // folder out.
  EXPECT_EQ(Entries(dir).size(), 16 + 14 + 1);

  // The folder reloaded, on its first page, and the window gone.
  EXPECT_EQ(Module1.FirstMovie, 0);
  EXPECT_EQ(Module1.TotalMovies, 16 + 14);
  EXPECT_EQ(browser.ThumbText(0).Text(), "00-fill-00.mov");
  bool found = false;
  // Ubound is the last index, not the count, so the loop includes it.
  for (int i = 0; i <= Module1.MovieFolderitem.Ubound(); ++i)
    found = found || Module1.MovieFolderitem(i).Name() == "renamed.mov";
  EXPECT_TRUE(found);
  RunEventLoop();
  EXPECT_EQ(BatchRenameWindow::Existing(), nullptr);
}

TEST(BatchRename, CancelAndTheCloseBoxChangeNothing) {
  Fixtures fx;
  const QString dir = fx.Path("f");
  CopyMovie(fx.MovH264Aac(), dir, {"a.mov", "b.mov"});
  MainWindow& browser = LoadIntoBrowser(dir);
  // The folder is loaded once for both passes, so the second also relies on the first having left
  // the files and cells alone.
  for (const bool closeBox : {false, true}) {
    BatchRenameWindow& w = OpenRenameWindow();
    w.NewNameField(0).SetText("x.mov");
    w.NewNameField(1).SetText("y.mov");
    if (closeBox)
      w.Native()->close();
    else
      w.CancelButton().Push();
    RunEventLoop();
    EXPECT_EQ(BatchRenameWindow::Existing(), nullptr);
    EXPECT_EQ(Entries(dir), (QStringList{"a.mov", "b.mov"}));
    EXPECT_TRUE(PageMedia::HasMovie(browser.ThumbMovie(0))) << "the cells keep their movies";
  }
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
}

TEST(BatchRename, ErrorTexts) {
  // A code without a text of its own comes back as its number, as 17 and 5 do.
  const struct {
    int code;
    QString text;
  } cases[] = {{100, "Destination does not exist"},
               {101, "File was not found"},
               {102, "Access Denied"},
               {103, "Not Enough memory"},
               {104, "File in use"},
               {105, "Invalid name/name already exists"},
               {17, "17"},
               {5, "5"}};
  for (const auto& c : cases)
    EXPECT_EQ(RenameErrorText(c.code), c.text) << c.code;
}
