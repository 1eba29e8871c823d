/*
 * Binds menu commands to this window and carries them out, mostly by calling the window's own
 * methods or by changing state in Module1. The two paging commands move Module1.FirstMovie, the
 * zero-based index of the page's first movie, and then let DisplayMovies rebuild the cells. The
 * movie info commands and their key equivalents only set a flag. Every handler here, the key
 * handler included, returns false whether or not it did anything.
 */
#include "browser/MainWindow.h"

#include "platform/desktop/FileManager.h"
#include "platform/framework/Basics.h"
#include "shell/AboutBox.h"
#include "shell/Module1.h"
#include "shell/SettingsWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>

// Only this window binds menu handlers: with another window in front the commands do nothing.
void MainWindow::AddMenuHandlers() {
  AddMenuHandler("AppleAboutKavindo", [this] { return _AppleAboutKavindo_Action(); });
  AddMenuHandler("FileLoadMovies", [this] { return _FileLoadMovies_Action(); });
  AddMenuHandler("FileAddtoFavorites", [this] { return _FileAddtoFavorites_Action(); });
  AddMenuHandler("FileNextPage", [this] { return _FileNextPage_Action(); });
  AddMenuHandler("FileLastPage", [this] { return _FileLastPage_Action(); });
  AddMenuHandler("HelpOpenReadMe", [this] { return _HelpOpenReadMe_Action(); });
  AddMenuHandler("FilePreferences", [this] { return _FilePreferences_Action(); });
  AddMenuHandler("FileDeleteFavorite", [this] { return _FileDeleteFavorite_Action(); });
  AddMenuHandler("FileShowMovieInfo", [this] { return _FileShowMovieInfo_Action(); });
  AddMenuHandler("FileHideMovieInfo", [this] { return _FileHideMovieInfo_Action(); });
}

bool MainWindow::_AppleAboutKavindo_Action() {
  const BusyScope busy(*this);
  AboutBox::Instance().ShowModal();
  return false;
}

bool MainWindow::_FileLoadMovies_Action() {
  LoadFolderCommand();
  return false;
}

bool MainWindow::_FileAddtoFavorites_Action() {
  AddToFavoritesCommand();
  return false;
}

bool MainWindow::_FileNextPage_Action() {
  // A further page exists only if its first index is still in the list. With 100 movies and 40 per
  // page, 40 moves on to 80, but 80 stays because 120 is past the end.
  if (Module1.FirstMovie + Module1.numDisplayedMovies < Module1.TotalMovies) {
    Module1.FirstMovie += Module1.numDisplayedMovies;
    DisplayMovies();
  }
  return false;
}

bool MainWindow::_FileLastPage_Action() {
  if (Module1.FirstMovie > 0) {
    // Steps back one page, not to the end of the list. The floor of 0 matters when the page size
    // has grown meanwhile: from 20 with 30 per page the result is 0, not -10.
    Module1.FirstMovie = std::max(0, Module1.FirstMovie - Module1.numDisplayedMovies);
    DisplayMovies();
  }
  return false;
}

FolderItem MainWindow::ReadMeFile() {
  return FolderItem(QCoreApplication::applicationDirPath()).Child(QStringLiteral("ReadMe.html"));
}

bool MainWindow::_HelpOpenReadMe_Action() {
  const FolderItem readMe = ReadMeFile();
  // Without a regular file at that place the command does nothing.
  if (!readMe.IsNil() && readMe.IsRegularFile()) OpenUrl(readMe.URL());
  return false;
}

bool MainWindow::_FilePreferences_Action() {
  // The settings window reaches this window only while it exists.
  SettingsWindow::Host host;
  // Each callback looks the window up when it is called and captures no pointer, so one that
  // outlives the window finds none and does nothing.
  host.WritePrefs = [] {
    if (MainWindow* w = Existing()) w->WritePrefs();
  };
  host.RestoreDefaults = [] {
    if (MainWindow* w = Existing()) w->RestoreDefaults();
  };
  host.CheckVersion = [] {
    if (MainWindow* w = Existing()) w->CheckVersion();
  };
  host.CreateAliasRecord = [](const FolderItem& f) {
    MainWindow* w = Existing();
    // The preferences use the same word, "nil", for an absent alias record.
    return w ? w->CreateAliasRecord(f) : QStringLiteral("nil");
  };
  host.DecodeAliasRecord = [](const QString& record) {
    MainWindow* w = Existing();
    return w ? w->DecodeAliasRecord(record) : FolderItem();
  };
  // The host is handed over before the window is shown, so its callbacks are in place from the
  // start.
  SettingsWindow::SetHost(std::move(host));
  SettingsWindow::Instance().Show();
  return false;
}

bool MainWindow::_FileDeleteFavorite_Action() {
  DeleteFav();
  return false;
}

bool MainWindow::_FileShowMovieInfo_Action() {
  Module1.ShowMovieInfo = true;
  return false;
}

bool MainWindow::_FileHideMovieInfo_Action() {
  Module1.ShowMovieInfo = false;
  return false;
}

bool MainWindow::Event_KeyDown(const QString& key) {
  // Ctrl stands for the Command key, read from the keyboard as it is now.
  const bool command = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
  if (command && StrEq(key, "i"))
    Module1.ShowMovieInfo = true;
  else if (command && StrEq(key, "u"))
    Module1.ShowMovieInfo = false;
  return false;
}
