#include "platform/framework/FolderWalk.h"

#include "platform/framework/Basics.h"

#include <climits>
#include <cstdlib>
#include <deque>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {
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

void WalkFolder(const FolderItem& folder, const std::function<bool()>& deep, const std::function<bool()>& stopped,
                const std::function<void(FolderItem file, const QString& name)>& file) {
  std::deque<QByteArray> queue;
  std::set<FolderIdentity> walked;

  auto walk = [&](const QByteArray& folderPath) {
    DIR* dir = opendir(folderPath.constData());
    if (!dir) return;
    struct stat folderInfo {};
    const bool fresh =
        fstat(dirfd(dir), &folderInfo) == 0 && walked.insert({folderInfo.st_dev, folderInfo.st_ino}).second;
    const std::vector<FolderEntry> entries = fresh ? SortedEntries(dir) : std::vector<FolderEntry>();
    closedir(dir);
    const QByteArray prefix = folderPath.endsWith('/') ? folderPath : folderPath + '/';
    for (const FolderEntry& entry : entries) {
      YieldToEventLoop();
      if (stopped()) {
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
        const QString name = isLink ? item.Name() : entry.key;
        file(std::move(item), name);
      } else if (kind == Kind::Folder && deep()) {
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
}
