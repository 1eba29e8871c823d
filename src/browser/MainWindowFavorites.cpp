/*
 * Keeps the favorites, folders the user reopens with a click, in step between a table, a list box
 * and a file. Column 0 of Module1.aFavsAlias holds a folder's alias record as a string and column
 * 1 its name; list row n shows table row n. ReadFavsFile fills the table and DisplayFavs the list,
 * while adding, deleting and renaming change both. WriteFavFile saves the table, but refuses until
 * ReadFavsFile has found the file readable or absent.
 */
#include "browser/MainWindow.h"

#include "platform/desktop/MacAlias.h"
#include "platform/framework/App.h"
#include "platform/framework/Basics.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/FaultLog.h"
#include "platform/framework/Runtime.h"
#include "shell/Module1.h"
#include "shell/Resources.h"
#include "sources/FavoritesFile.h"

#include <QDir>

// The table and the list change together and without yielding: no handler ever sees rows that do not
// match numFavs, or a list that does not match the table.

void MainWindow::ReadFavsFile() {
  try {
    const FolderItem file = FavoritesFile::Location();
    if (file.IsNil()) throw NilObjectException("no preferences folder");
    QByteArray data;
    // A missing file counts as read, since a later save can lose nothing. An unreadable one does
    // not set favsFileRead_, and without it WriteFavFile will not replace the file.
    switch (FavoritesFile::ReadBytes(file, data)) {
    case FavoritesFile::ReadOutcome::Missing: favsFileRead_ = true; return;
    case FavoritesFile::ReadOutcome::Unreadable: throw NilObjectException("the favorites file cannot be opened");
    case FavoritesFile::ReadOutcome::Read: break;
    }
    favsFileRead_ = true;
    const FavoritesFile::Parsed parsed = FavoritesFile::Parse(data);
    const int count = static_cast<int>(parsed.favorites.size());
    // The bounds are last indexes, not counts: (count, 1) gives columns 0 and 1 and one spare row,
    // so no favorites still make a valid table. numFavs, not the table's size, says how many rows
    // are in use.
    Array2D<QString> table(count, 1);
    for (int i = 0; i < count; ++i) {
      table(i, 0) = AliasRecordToString(parsed.favorites[static_cast<size_t>(i)].alias);
      table(i, 1) = parsed.favorites[static_cast<size_t>(i)].name;
    }
    Module1.aFavsAlias = std::move(table);
    Module1.numFavs = count;
    favsOnDisk_ = parsed.favorites;
    // What could be parsed is already in use here; the throw gets the damage reported by the catch
    // below. The raw bytes are held so that WriteFavFile can keep a copy before it replaces the
    // file.
    if (parsed.damaged) {
      favsDamagedBytes_ = data;
      throw OutOfBoundsException("the favorites file is damaged");
    }
  } catch (const RuntimeException&) {
    Runtime::ReportFaultIn("Read Favs");
  }
}

// Appends without clearing, so a caller that rebuilds the list empties it first.
void MainWindow::DisplayFavs() {
  for (int i = 0; i < Module1.numFavs; ++i) {
    ListBox1().AddRow(Module1.aFavsAlias(i, 1));
    ListBox1().SetRowPicture(ListBox1().ListCount() - 1, foldr16());
  }
}

void MainWindow::WriteFavFile() {
  try {
    // A file this run could not read may hold favorites that the table never got.
    if (!favsFileRead_) throw NilObjectException("the favorites file was not read");
    const FolderItem folder = FavoritesFile::Folder();
    if (folder.IsNil()) throw NilObjectException("no preferences folder");
    if (!folder.Exists()) QDir().mkpath(folder.NativePath());
    const FolderItem file = FavoritesFile::Location();
    if (file.IsNil()) return;
    std::vector<FavoritesFile::Favorite> favorites;
    const int count = std::min(Module1.numFavs, FavoritesFile::MaxSaved);
    for (int i = 0; i < count; ++i) {
      QByteArray alias;
      AliasRecordFromString(Module1.aFavsAlias(i, 0), alias);
      favorites.push_back({alias, Module1.aFavsAlias(i, 1)});
    }
    // A file that already holds these favorites stays as it is.
    if (favsOnDisk_ && *favsOnDisk_ == favorites) return;
    if (!favsDamagedBytes_.isNull()) {
      // What could not be read may still be of use: it is kept before anything replaces it.
      const FolderItem copy = FavoritesFile::DamagedCopyLocation();
      if (copy.IsNil() || !copy.WriteReplacing(favsDamagedBytes_))
        throw NilObjectException("the damaged favorites file could not be kept");
      favsDamagedBytes_ = QByteArray();
    }
    if (!file.WriteReplacing(FavoritesFile::Encode(App().ShortVersion(), favorites)))
      throw NilObjectException("the favorites file could not be written");
    // Set only after the write succeeded, so that after a failed save the next one does not take
    // the file for up to date.
    favsOnDisk_ = std::move(favorites);
  } catch (const RuntimeException&) {
    Runtime::ReportFaultIn("Write Favs");
  }
}

bool MainWindow::appendFavorite(const FolderItem& folder) {
  if (folder.IsNil() || !folder.Exists()) return false;
  MacAliasMBS alias;
  // The alias is made first: if that fails, the table, numFavs and the list are still untouched.
  if (const int code = alias.Create(FolderItem(), folder); code != 0) {
    LogFault("CreateFavsAlias", "no alias for " + folder.NativePath() + ", code " + QString::number(code));
    MsgBox("error");
    return false;
  }
  const int row = Module1.numFavs;
  // With 3 favorites row is 3: Redim(3, 1) makes index 3 valid, and numFavs then becomes 4.
  Module1.aFavsAlias.Redim(row, 1);
  Module1.aFavsAlias(row, 0) = alias.GetRecord();
  Module1.aFavsAlias(row, 1) = folder.Name();
  Module1.numFavs = row + 1;
  ListBox1().AddRow(folder.Name());
  ListBox1().SetRowPicture(ListBox1().ListCount() - 1, foldr16());
  return true;
}

// Adds the last loaded folder and makes it current. The overload that takes a folder leaves
// currentFav and the name field alone, which suits a drop of several folders.
void MainWindow::CreateFavsAlias() {
  try {
    if (!appendFavorite(Module1.lastFolder)) return;
    const int row = Module1.numFavs - 1;
    Module1.currentFav = row;
    ListBox1().SetListIndex(row);
    FavNameField().SetText(Module1.aFavsAlias(row, 1));
  } catch (const RuntimeException&) {
    Runtime::ReportFaultIn("CreateFavsAlias");
  }
}

void MainWindow::CreateFavsAlias(const FolderItem& folder) {
  try {
    appendFavorite(folder);
  } catch (const RuntimeException&) {
    Runtime::ReportFaultIn("CreateFavsAlias");
  }
}

// Copies the other rows to a new table, closing the gap, and rebuilds the list from it. Callers
// check row first. With currentFav at 3, deleting row 1 makes it 2, the new place of the same
// folder.
void MainWindow::removeFavorite(int row) {
  Array2D<QString> table(Module1.numFavs - 1, 1);
  for (int from = 0, to = 0; from < Module1.numFavs; ++from) {
    if (from == row) continue;
    table(to, 0) = Module1.aFavsAlias(from, 0);
    table(to, 1) = Module1.aFavsAlias(from, 1);
    ++to;
  }
  Module1.aFavsAlias = std::move(table);
  --Module1.numFavs;
  // The current favorite keeps its folder; deleting its own row leaves none current.
  if (Module1.currentFav == row)
    Module1.currentFav = -1;
  else if (row < Module1.currentFav)
    --Module1.currentFav;
  ListBox1().DeleteAllRows();
  DisplayFavs();
}

void MainWindow::DeleteFav() {
  const int row = ListBox1().ListIndex();
  if (row < 0 || row >= Module1.numFavs) return;
  removeFavorite(row);
}

// Unlike the overload without a row, this one selects the current favorite again once the list is
// rebuilt.
void MainWindow::DeleteFav(int row) {
  if (row < 0 || row >= Module1.numFavs) return;
  removeFavorite(row);
  if (Module1.currentFav != -1) ListBox1().SetListIndex(Module1.currentFav);
}

void MainWindow::ClearFavoritesSelection() {
  const BusyScope busy(*this);
  // ListCount is read on each pass because a handler run during the yield may change the rows.
  for (int row = 0; row < ListBox1().ListCount(); ++row) {
    ListBox1().SetSelected(row, false);
    YieldToEventLoop();
  }
  FavNameField().SetText(QString());
  Module1.currentFav = -1;
}

void MainWindow::ListBox1_Open() { ListBox1().AcceptFileDrop("any"); }

void MainWindow::ListBox1_DropObject(const std::vector<FolderItem>& items) {
  const BusyScope busy(*this);
  for (const FolderItem& item : items) {
    if (IsClosed()) return;
    // The list takes any dropped file, but only folders become favorites.
    if (!item.IsNil() && item.Directory()) CreateFavsAlias(item);
    YieldToEventLoop();
  }
}

bool MainWindow::ListBox1_KeyDown(const QString& key) {
  // Ctrl with Backspace or Delete: the Command-Delete of the favorites list.
  if (KeyDownWithCommand() && (key == Chr(8) || key == Chr(127))) DeleteFav();
  return false;
}

void MainWindow::ListBox1_Change() {
  // The field names the favorite that Return would rename.
  const int row = ListBox1().ListIndex();
  if (row < 0 || row >= Module1.numFavs) return;
  FavNameField().SetText(Module1.aFavsAlias(row, 1));
  FavNameField().SetVisible(true);
  FavNameText().SetVisible(true);
}

bool MainWindow::ListBox1_CellClick(int row, int column, int x, int y) {
  (void)column;
  (void)x;
  (void)y;
  if (Canvas::LastClickWasContextual()) {
    currentCMMClickRow = row;
    FavContextualMenu_Open();
    FavContextualMenu().Popup();
    return true;
  }
  // A click on the favorite that is already current does not load its folder again.
  if (row == Module1.currentFav || row < 0 || row >= Module1.numFavs) return false;
  const BusyScope busy(*this);
  MacAliasMBS alias;
  alias.SetRecord(Module1.aFavsAlias(row, 0));
  const FolderItem folder = alias.Resolve(FolderItem(), 1);
  if (!folder.IsNil() && folder.Exists()) {
    // Taken before the load, during which the table may change.
    const QString name = Module1.aFavsAlias(row, 1);
    LoadNewMovies(folder);
    if (IsClosed()) return false;
    FavNameField().SetVisible(true);
    FavNameField().SetText(name);
    FavNameText().SetVisible(true);
    // A delete while the folder loaded may have moved the rows.
    if (row < Module1.numFavs) Module1.currentFav = row;
  } else if (CurrentDialogs().AskYesNo(
                 "Oops! That folder is currently not available. Would you like to delete this favorite?", false)) {
    // DeleteFav checks row against numFavs again, as the list may have changed while the question
    // was up.
    if (!IsClosed()) DeleteFav(row);
  }
  return false;
}

bool MainWindow::ListBox1_MouseDown(int x, int y) {
  (void)x;
  (void)y;
  return false;
}

void MainWindow::FavContextualMenu_Open() {
  FavContextualMenu().DeleteAllRows();
  FavContextualMenu().AddRow("");
  FavContextualMenu().AddRow("Delete Favorite");
}

void MainWindow::FavContextualMenu_Action(const QString& text) {
  // The row's text is the command, so it has to match the one added in FavContextualMenu_Open.
  if (currentCMMClickRow != -1 && text == "Delete Favorite") DeleteFav(currentCMMClickRow);
  currentCMMClickRow = -1;
}

bool MainWindow::FavNameField_KeyDown(const QString& key) {
  if (key != Chr(13)) return false;
  const int row = ListBox1().ListIndex();
  if (row < 0 || row >= Module1.numFavs) return false;
  // Only the name changes; the alias in column 0 still leads to the same folder. Rebuilding the
  // list loses the selection, so row is selected again at the end.
  Module1.aFavsAlias(row, 1) = FavNameField().Text();
  ListBox1().DeleteAllRows();
  DisplayFavs();
  WriteFavFile();
  ListBox1().SetListIndex(row);
  return false;
}

void MainWindow::AddFavButton_Action() { AddToFavoritesCommand(); }

void MainWindow::DeletefavButton_Action() {
  DeleteFav();
  FavNameField().SetText(QString());
}
