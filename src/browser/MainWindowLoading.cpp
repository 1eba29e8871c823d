#include "browser/LoadingProgress.h"
#include "browser/MainWindow.h"
#include "browser/MovieList.h"
#include "browser/PageMedia.h"

#include "platform/desktop/FinderLabel.h"
#include "platform/framework/Basics.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/FolderWalk.h"
#include "shell/Module1.h"

namespace {
// Files wait in a batch for the movie test, which runs them on the media layer's workers.
constexpr size_t TestBatch = 256;

// The end of a crawl, by a fault too: the list holds exactly the n movies found and the count says so.
class CrawlEnd {
public:
  explicit CrawlEnd(int& n) : n_(n) {}
  ~CrawlEnd() {
    MovieList::Finish(n_);
    Module1.CancelList = false;
  }
  CrawlEnd(const CrawlEnd&) = delete;
  CrawlEnd& operator=(const CrawlEnd&) = delete;

private:
  int& n_;
};
} // namespace

void MainWindow::Crawl(const FolderItem& folder) {
  int n = 0;
  const CrawlEnd end(n);
  // Candidates in crawl order; stored in that order once tested, so batching changes nothing found.
  std::vector<FolderItem> pending;
  auto testPending = [&] {
    const std::vector<bool> movies = PageMedia::AreMovieFiles(pending);
    for (size_t i = 0; i < pending.size(); ++i)
      if (movies[i]) MovieList::Store(pending[i], n, FinderLabelMBS(pending[i]));
    pending.clear();
  };
  // After a cancel, or once the window has closed, every further entry would only be skipped; what
  // was read before still counts.
  WalkFolder(
      folder, [] { return Module1.CrawlDeep; }, [this] { return Module1.CancelList || IsClosed(); },
      [&](FolderItem item, const QString& name) {
        // The cheap name test goes first; a file must pass both either way.
        if (!ModuleState::ExtensionGood(name)) return;
        pending.push_back(std::move(item));
        if (pending.size() >= TestBatch) testPending();
      });
  testPending();
}

void MainWindow::LoadNewMovies() {
  if (loadRunning_) return; // a load request while one runs changes nothing
  const FolderItem folder = CurrentDialogs().SelectFolder(QString());
  if (folder.IsNil() || !folder.Exists() || !folder.Directory()) return;
  LoadNewMovies(folder);
}

void MainWindow::LoadNewMovies(const FolderItem& folder) {
  // A drop while a load winds down would mix two folders in one list.
  // A closed window loads nothing.
  if (loadRunning_ || IsClosed()) return;
  Module1.lastFolder = folder;
  if (folder.IsNil() || !folder.Exists() || !folder.Directory()) return;
  const BusyScope busy(*this);
  const ScopedFlag running(loadRunning_);
  showLoadedList(ListSource::Folder, folder, [&] { Crawl(folder); });
}

bool MainWindow::showLoadedList(ListSource source, const FolderItem& last, const std::function<void()>& fill) {
  // The progress window closes however the load ends, so a fault never leaves the browser locked.
  const LoadingProgressShown progress(*this);
  Module1.lastFolder = last;
  // A Cancel left over from a page change must not cut this load short.
  Module1.CancelList = false;
  MovieList::Reset();
  fill();
  if (IsClosed()) return false;
  folderShown_ = source == ListSource::Folder;
  DisplayMovies();
  Module1.iPodIsLoaded = source == ListSource::iPod;
  Module1.iPhotoIsLoaded = source == ListSource::iPhoto;
  return true;
}

void MainWindow::Event_DropObject(const std::vector<FolderItem>& items) {
  if (items.empty() || items.front().IsNil()) return;
  const FolderItem& dropped = items.front();
  // A drop while a load runs is refused before it touches the favorites.
  if (!dropped.Directory() || loadRunning_) return;
  ClearFavoritesSelection();
  FavNameField().SetVisible(false);
  FavNameText().SetVisible(false);
  LoadNewMovies(dropped);
}
