#include "browser/LoadingProgress.h"
#include "browser/MainWindow.h"
#include "browser/MovieList.h"

#include "platform/desktop/MacAlias.h"
#include "platform/framework/Basics.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Faults.h"
#include "shell/Module1.h"
#include "sources/AlbumData.h"

#include <QFile>

namespace {
const QString AlbumFileName = QStringLiteral("AlbumData.xml");

bool present(const FolderItem& f) { return !f.IsNil() && f.Exists(); }
} // namespace

void MainWindow::OpeniPhotoButton_Action() { LoadNewiPhotoMovies(); }

void MainWindow::LoadNewiPhotoMovies() {
  if (loadRunning_) return;
  const BusyScope busy(*this);
  const ScopedFlag running(loadRunning_);
  ClearFavoritesSelection();
  const QString cr = Chr(13);

  FolderItem album;
  if (Module1.iPhotoAlias != "nil") {
    album = DecodeAliasRecord(Module1.iPhotoAlias);
    // A record whose file is gone still names where it was, so the user later hears that it is missing.
    if (album.IsNil()) {
      MacAliasMBS alias;
      alias.SetRecord(Module1.iPhotoAlias);
      album = alias.RecordedTarget();
    }
  } else {
    const FolderItem pictures = SpecialFolder::Pictures();
    // Only an existing library folder makes the album file a known, if missing, item.
    const FolderItem library = present(pictures) ? pictures.Child("iPhoto Library") : FolderItem();
    album = present(library) && library.Directory() ? library.Child(AlbumFileName) : FolderItem();
    if (present(album)) Module1.iPhotoAlias = CreateAliasRecord(album);
  }

  if (!present(album)) {
    MsgBox("Your iPhoto Library could not be found at the default location." + cr + cr +
           "In the following dialogs please select your iPhoto Library.");
    if (IsClosed()) return;
    const bool fileDialog =
        CurrentDialogs().AskYesNo("iPhoto Version" + cr + cr + "Are you using iPhoto '08 or higher?", true);
    if (IsClosed()) return;
    const QString prompt = QStringLiteral("Select your iPhoto Library");
    // A library is a plain folder here: the album file itself, or the folder that holds it, may be chosen.
    const FolderItem chosen = fileDialog ? CurrentDialogs().OpenFile(prompt, SpecialFolder::Pictures(), prompt)
                                         : CurrentDialogs().SelectFolder(prompt, SpecialFolder::Pictures(), prompt);
    if (IsClosed()) return;
    if (present(chosen)) {
      const bool isAlbum = fileDialog && !chosen.Directory() && chosen.Name() == AlbumFileName;
      album = isAlbum ? chosen : chosen.Child(AlbumFileName);
      if (present(album)) Module1.iPhotoAlias = CreateAliasRecord(album);
    }
  }

  if (album.IsNil()) return;
  if (!album.Exists()) {
    MsgBox("Sorry" + cr + cr + "We could not find the AlbumData.xml file inside the iPhoto Library folder.");
    return;
  }
  showLoadedList(ListSource::iPhoto, album, [&] { ParseiPhotoDB(album); });
}

void MainWindow::ParseiPhotoDB(const FolderItem& albumFile) {
  MovieList::FillGuarded("ParseiPhotoDB", [&](int& n) {
    bool unopenable = false;
    bool damaged = false;
    if (present(albumFile)) {
      const std::unique_ptr<QFile> file = albumFile.OpenRegularForReading();
      if (!file) throw NilObjectException("the album file cannot be read");
      // Cancel stops the scan after the entry at hand; what was found stays.
      const AlbumData::Scan scan = AlbumData::Read(*file, [this] {
        LoadingProgress::RepaintBar();
        YieldToEventLoop();
        return !Module1.CancelList && !IsClosed();
      });
      damaged = scan.damaged;
      for (const QString& path : scan.moviePaths) {
        if (AlbumData::NamesFile(path))
          MovieList::Store(FolderItem(path), n);
        else
          unopenable = true;
      }
    }
    MovieList::Finish(n);
    if (IsClosed()) return;
    const QString cr = Chr(13);
    // Only the entries holding damage are lost; the user hears once that the list may be short.
    if (damaged)
      MsgBox("Damaged iPhoto Library" + cr + cr +
             "Kavindo could not read part of the AlbumData.xml file in your "
             "iPhoto Library. The movies listed in the damaged part are not shown.");
    else if (n == 0 && unopenable)
      MsgBox("Can not open movies" + cr + cr + "Kavindo can not open the files in this iPhoto Library.");
    else if (n == 0)
      MsgBox("No Movies Found" + cr + cr + "No movies were found in your iPhoto Library.");
  });
}
