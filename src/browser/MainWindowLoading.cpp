#include "browser/LoadingProgress.h"
#include "browser/MainWindow.h"
#include "browser/PageMedia.h"

#include "platform/desktop/FinderLabel.h"
#include "platform/framework/Basics.h"
#include "platform/framework/Dialogs.h"
#include "shell/Module1.h"

#include <QFile>
#include <algorithm>
#include <deque>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace {
constexpr int ListRoom = 10001;

// Files wait in a batch for the movie test, which runs them on the media layer's workers.
constexpr size_t TestBatch = 256;

using FolderIdentity = std::pair<dev_t, ino_t>;

// A folder's entry names, sorted by name with case ignored: Linux lists a folder in no fixed order.
std::vector<QString> SortedEntryNames(const QString& folderPath) {
  std::vector<QString> names;
  DIR* dir = opendir(QFile::encodeName(folderPath).constData());
  if (!dir) return names; // an unreadable folder holds nothing for us
  while (dirent* entry = readdir(dir)) {
    const QString name = QFile::decodeName(entry->d_name);
    if (name == "." || name == "..") continue;
    names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
  });
  return names;
}

void StoreMovie(const FolderItem& item, int& n) {
  // Past the room made before the crawl, both lists grow rather than drop a movie.
  if (n > Module1.MovieFolderitem.Ubound()) Module1.MovieFolderitem.Redim(std::max(2 * n, ListRoom) - 1);
  if (n > Module1.MovieFolderItemLabel.Ubound()) Module1.MovieFolderItemLabel.Redim(std::max(2 * n, ListRoom) - 1);
  Module1.MovieFolderitem(n) = item;
  Module1.MovieFolderItemLabel(n) = FinderLabelMBS(item);
  ++n;
}
} // namespace

bool ModuleState::ExtensionGood(const QString& name) {
  const int dot = name.lastIndexOf('.');
  const QString extension = dot < 0 ? name : name.mid(dot + 1);
  const QString dotted = "." + extension;
  const QStringList words = Module1.ExtensionsString.split(' ');
  for (const QString& word : words) {
    if (word.isEmpty()) continue; // double or trailing blanks exclude nothing
    if (StrEq(extension, word) || StrEq(dotted, word)) return false;
    YieldToEventLoop();
  }
  return true;
}

namespace {
// The end of a crawl, by a fault too: the list holds exactly the n movies found and the count says so.
class CrawlEnd {
public:
  explicit CrawlEnd(int& n) : n_(n) {}
  ~CrawlEnd() {
    Module1.MovieFolderitem.Redim(n_ - 1);
    if (Module1.MovieFolderItemLabel.Ubound() < ListRoom - 1) Module1.MovieFolderItemLabel.Redim(ListRoom - 1);
    Module1.FirstMovie = 0;
    Module1.TotalMovies = n_;
    Module1.CancelList = false;
  }
  CrawlEnd(const CrawlEnd&) = delete;
  CrawlEnd& operator=(const CrawlEnd&) = delete;

private:
  int& n_;
};
} // namespace

void MainWindow::Crawl(const FolderItem& folder) {
  std::deque<QString> queue;
  std::set<FolderIdentity> walked;
  int n = 0;
  const CrawlEnd end(n);
  // Candidates in crawl order; stored in that order once tested, so batching changes nothing found.
  std::vector<FolderItem> pending;
  auto testPending = [&] {
    const std::vector<bool> movies = PageMedia::AreMovieFiles(pending);
    for (size_t i = 0; i < pending.size(); ++i)
      if (movies[i]) StoreMovie(pending[i], n);
    pending.clear();
  };

  auto walk = [&](const QString& folderPath) {
    struct stat folderInfo {};
    if (stat(QFile::encodeName(folderPath).constData(), &folderInfo) != 0) return;
    // A tree that leads back into itself is walked once.
    if (!walked.insert({folderInfo.st_dev, folderInfo.st_ino}).second) return;
    for (const QString& name : SortedEntryNames(folderPath)) {
      YieldToEventLoop();
      // After a cancel, or once the window has closed, every further entry would only be skipped.
      if (Module1.CancelList || IsClosed()) {
        testPending(); // what was read before the cancel still counts
        queue.clear();
        return;
      }
      const QString path = folderPath + "/" + name;
      const QByteArray encoded = QFile::encodeName(path);
      struct stat info {};
      if (stat(encoded.constData(), &info) != 0) continue; // a dangling link or an entry gone meanwhile
      struct stat linkInfo {};
      const bool isLink = lstat(encoded.constData(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode);
      if (S_ISREG(info.st_mode)) {
        FolderItem item(path);
        if (isLink) {
          char resolved[PATH_MAX];
          if (realpath(encoded.constData(), resolved)) item = FolderItem(QFile::decodeName(resolved));
        }
        // FIFOs and devices never reach the movie test: opening one could block the crawl for good.
        // The cheap name test goes first; a file must pass both either way.
        if (ModuleState::ExtensionGood(item.Name())) {
          pending.push_back(item);
          if (pending.size() >= TestBatch) testPending();
        }
      } else if (S_ISDIR(info.st_mode) && Module1.CrawlDeep) {
        queue.push_back(path);
      }
    }
  };

  walk(folder.NativePath());
  while (!queue.empty()) {
    const QString next = queue.front();
    queue.pop_front();
    walk(next);
    YieldToEventLoop();
  }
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
  // The progress window closes however the load ends, so a fault never leaves the browser locked.
  LoadingProgressShown progress(*this);
  // A Cancel left over from a page change must not cut this load short.
  Module1.CancelList = false;
  Module1.MovieFolderitem.Redim(-1);
  Module1.MovieFolderItemLabel.Redim(-1);
  Module1.MovieFolderitem.Redim(ListRoom - 1);
  Module1.MovieFolderItemLabel.Redim(ListRoom - 1);
  Crawl(folder);
  if (IsClosed()) return;
  DisplayMovies();
  Module1.iPodIsLoaded = false;
  Module1.iPhotoIsLoaded = false;
}

void MainWindow::Event_DropObject(const std::vector<FolderItem>& items) {
  if (items.empty() || items.front().IsNil()) return;
  const FolderItem& dropped = items.front();
  // A drop while a load runs is refused before it touches the favorites.
  if (!dropped.Directory() || loadRunning_) return;
  for (int row = 0; row < ListBox1().ListCount(); ++row)
    ListBox1().SetSelected(row, false);
  FavNameField().SetText(QString());
  FavNameField().SetVisible(false);
  FavNameText().SetVisible(false);
  Module1.currentFav = -1;
  LoadNewMovies(dropped);
}
