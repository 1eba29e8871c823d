#include "browser/LoadingProgress.h"
#include "browser/MainWindow.h"
#include "browser/MovieList.h"
#include "browser/PageMedia.h"

#include "platform/desktop/FinderLabel.h"
#include "platform/framework/Basics.h"
#include "platform/framework/Dialogs.h"
#include "shell/Module1.h"

#include <deque>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace {
// Files wait in a batch for the movie test, which runs them on the media layer's workers.
constexpr size_t TestBatch = 256;

using FolderIdentity = std::pair<dev_t, ino_t>;

// What an entry is, following a link; one stat only when the listing leaves it open.
enum class Kind { File, Folder, Other, Gone };
Kind KindOf(const QByteArray& path, unsigned char listed, bool& isLink) {
  isLink = listed == DT_LNK;
  if (listed == DT_REG) return Kind::File;
  if (listed == DT_DIR) return Kind::Folder;
  if (listed != DT_LNK && listed != DT_UNKNOWN) return Kind::Other; // FIFOs, devices, sockets
  struct stat info {};
  if (listed == DT_UNKNOWN) {
    if (lstat(path.constData(), &info) != 0) return Kind::Gone;
    isLink = S_ISLNK(info.st_mode);
  }
  if (isLink && stat(path.constData(), &info) != 0) return Kind::Gone; // a dangling link
  if (S_ISREG(info.st_mode)) return Kind::File;
  if (S_ISDIR(info.st_mode)) return Kind::Folder;
  return Kind::Other;
}
} // namespace

bool ModuleState::ExtensionGood(const QString& name) {
  // The words are split once for each exclusion list, not once for every file.
  static QString splitFrom;
  static QStringList words;
  if (words.isEmpty() || splitFrom != Module1.ExtensionsString) {
    splitFrom = Module1.ExtensionsString;
    words = splitFrom.split(' ', Qt::SkipEmptyParts); // double or trailing blanks exclude nothing
  }
  const int dot = name.lastIndexOf('.');
  const QStringView extension = dot < 0 ? QStringView(name) : QStringView(name).mid(dot + 1);
  for (const QString& word : words) {
    const QStringView undotted = word.startsWith('.') ? QStringView(word).mid(1) : QStringView(word);
    // "AVI" and ".AVI" both exclude clip.avi; a word ".." excludes a name ending in "." alone.
    if (extension.compare(QStringView(word), Qt::CaseInsensitive) == 0 ||
        (word.startsWith('.') && extension.compare(undotted, Qt::CaseInsensitive) == 0))
      return false;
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
  // Paths stay the file system's bytes throughout: a name that is not UTF-8 is found and kept as it is.
  std::deque<QByteArray> queue;
  std::set<FolderIdentity> walked;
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

  auto walk = [&](const QByteArray& folderPath) {
    DIR* dir = opendir(folderPath.constData());
    if (!dir) return; // an unreadable folder holds nothing for us
    struct stat folderInfo {};
    // A tree that leads back into itself is walked once.
    const bool fresh =
        fstat(dirfd(dir), &folderInfo) == 0 && walked.insert({folderInfo.st_dev, folderInfo.st_ino}).second;
    const std::vector<FolderEntry> entries = fresh ? SortedEntries(dir) : std::vector<FolderEntry>();
    closedir(dir);
    const QByteArray prefix = folderPath.endsWith('/') ? folderPath : folderPath + '/';
    for (const FolderEntry& entry : entries) {
      YieldToEventLoop();
      // After a cancel, or once the window has closed, every further entry would only be skipped.
      if (Module1.CancelList || IsClosed()) {
        testPending(); // what was read before the cancel still counts
        queue.clear();
        return;
      }
      const QByteArray path = prefix + entry.name;
      bool isLink = false;
      const Kind kind = KindOf(path, entry.type, isLink);
      if (kind == Kind::File) {
        FolderItem item = FolderItem::FromNative(path);
        if (isLink) {
          char resolved[PATH_MAX];
          if (realpath(path.constData(), resolved)) item = FolderItem::FromNative(QByteArray(resolved));
        }
        // FIFOs and devices never reach the movie test: opening one could block the crawl for good.
        // The cheap name test goes first; a file must pass both either way.
        if (ModuleState::ExtensionGood(isLink ? item.Name() : entry.key)) {
          pending.push_back(std::move(item));
          if (pending.size() >= TestBatch) testPending();
        }
      } else if (kind == Kind::Folder && Module1.CrawlDeep) {
        queue.push_back(path);
      }
    }
  };

  walk(folder.NativeBytes());
  while (!queue.empty()) {
    const QByteArray next = queue.front();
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
  MovieList::Reset();
  Crawl(folder);
  if (IsClosed()) return;
  folderShown_ = true;
  DisplayMovies();
  Module1.iPodIsLoaded = false;
  Module1.iPhotoIsLoaded = false;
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
