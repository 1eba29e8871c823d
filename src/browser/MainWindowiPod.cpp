/*
 * Searches the volumes for an iPod_Control item and fills the movie list from the Music folder of
 * each one that has it. The button leads to the loader, which hands showLoadedList a callback per
 * matching volume; that callback scans the volume inside MovieList::FillGuarded. The loops yield
 * to the event loop between items, so a Cancel or a closed window can arrive mid-scan and is
 * tested for again and again.
 */
#include "browser/LoadingProgress.h"
#include "browser/MainWindow.h"
#include "browser/MovieList.h"

#include "platform/desktop/Volumes.h"
#include "platform/framework/Basics.h"
#include "platform/framework/Dialogs.h"
#include "shell/Module1.h"
#include "sources/iPodLayout.h"

void MainWindow::OpeniPodButton_Action() { LoadNewiPodMovies(); }

void MainWindow::LoadNewiPodMovies() {
  // A second click, or a drop, while any load runs would mix two lists.
  if (loadRunning_) return;
  const BusyScope busy(*this);
  const ScopedFlag running(loadRunning_);
  ClearFavoritesSelection();
  bool found = false;
  const int volumes = VolumeCount();
  for (int i = 0; i < volumes && !IsClosed(); ++i) {
    const FolderItem volume = Volume(i);
    const FolderItem control = volume.IsNil() ? FolderItem() : volume.Child("iPod_Control");
    if (!control.IsNil() && control.Exists()) {
      // A false result ends the whole search: later volumes are not tried and no "No iPod Found"
      // message follows.
      if (!showLoadedList(ListSource::iPod, control, [&] { LoadiPod(volume); })) return;
      found = true;
    }
    YieldToEventLoop();
  }
  if (IsClosed()) return;
  if (!found) {
    const QString cr = Chr(13);
    MsgBox("No iPod Found" + cr + cr +
           "Your iPod must be visible on the desktop. If it is connected and not visible on your desktop confim in "
           "iTunes that your iPod is in Manual Mode with Disk Use Enabled.");
  }
}

void MainWindow::LoadiPod(const FolderItem& volume) {
  MovieList::FillGuarded("LoadiPod", [&](int& n) {
    if (volume.IsNil()) {
      MsgBox("There is no iPod connected.");
    } else {
      const FolderItem music = volume.Child("iPod_Control").Child("Music");
      if (!music.IsNil() && music.Directory()) {
        // The names are gathered first because iPodLayout decides from the whole set which folders
        // are scanned and in what order. Item counts from 1, unlike Volume above.
        std::vector<QString> names;
        const int count = music.Count();
        for (int j = 1; j <= count; ++j)
          names.push_back(music.Item(j).Name());
        // Carries a Cancel or a closed window out of the item loop, since a break there would only
        // move on to the next folder.
        bool stop = false;
        for (const QString& name : iPodLayout::MediaFolderNames(names)) {
          const FolderItem folder = music.Child(name);
          if (!folder.Directory()) continue;
          if (Module1.CancelList || IsClosed()) break;
          const int items = folder.Count();
          for (int j = 1; j <= items && !stop; ++j) {
            LoadingProgress::RepaintBar();
            const FolderItem item = folder.Item(j);
            if (!item.IsNil() && item.Exists()) {
              if (Module1.CancelList || IsClosed())
                stop = true;
              else if (item.IsRegularFile() && iPodLayout::IsMovieName(item.Name()))
                MovieList::Store(item, n);
            }
            YieldToEventLoop();
          }
          if (stop) break;
          YieldToEventLoop();
        }
      }
    }
    // Reached after a Cancel too, so the movies stored up to then stay listed.
    MovieList::Finish(n);
    if (n == 0 && !IsClosed()) {
      const QString cr = Chr(13);
      MsgBox("No Movies Found" + cr + cr + "No readable movies were found on the attached iPod.");
    }
  });
}
