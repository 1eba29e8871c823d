/*
 * Decodes poster pictures of movie files and caches them by path, within a byte limit. Request
 * queues a cached answer or joins the callers waiting for one decode on a worker thread; Finished
 * then stores the picture, answers them and evicts old entries. Get decodes on the calling thread
 * instead, and Cached only looks. A file's size and modification time decide whether its entry
 * still holds. The entries, clock and byte count have no lock: results are queued to the Service's
 * thread, and callers must use that thread too.
 */
#include "platform/media/PosterService.h"

#include "platform/media/MediaFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <sys/stat.h>

namespace {

// Posters of a few pages stay; a page of 100 at the largest size is about 90 MB.
constexpr qint64 kCacheBytes = 160LL * 1024 * 1024;

// The default size of -1 matches no real file, so Fresh always treats a new entry as changed and
// gives it its stamp.
struct Stamp {
  qint64 size = -1;
  qint64 mtimeNs = 0;
  bool operator==(const Stamp&) const = default;
};

// Entries are keyed by the path's bytes, one character per byte: a name that is not UTF-8 keeps its
// bytes, so it is found and decoded by its real name.
QString keyOf(const FolderItem& file) { return QString::fromLatin1(file.NativeBytes()); }
// Undoes keyOf exactly, since each character of a key holds one byte.
QByteArray pathBytes(const QString& key) { return key.toLatin1(); }

bool stampOf(const QString& path, Stamp& stamp) {
  struct stat st;
  if (::stat(pathBytes(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  stamp.size = st.st_size;
  stamp.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

// A QPointer is null both when no receiver was given and when the receiver has died; hadReceiver
// tells the two apart.
struct Waiter {
  QPointer<QObject> receiver;
  bool hadReceiver = false;
  std::function<void(PictureRef)> callback;
};

// done with a null picture records a failed decode, which is not tried again while the entry and
// its stamp stay. pending means that a worker's result is still to come, and it keeps a second job
// from starting for the same entry.
struct Entry {
  Stamp stamp;
  PictureRef picture;
  bool done = false;
  bool pending = false;
  quint64 lastUse = 0;
  std::vector<Waiter> waiters;
};

qint64 bytesOf(const PictureRef& picture) { return picture ? picture->Image().sizeInBytes() : 0; }

void deliver(Waiter& waiter, const PictureRef& picture, QObject* fallback) {
  if (waiter.hadReceiver && !waiter.receiver) return;
  QObject* context = waiter.hadReceiver ? waiter.receiver.data() : fallback;
  auto callback = std::move(waiter.callback);
  if (context->thread() == QThread::currentThread()) {
    callback(picture);
  } else {
    QMetaObject::invokeMethod(
        context, [callback, picture] { callback(picture); }, Qt::QueuedConnection);
  }
}

class Service : public QObject {
public:
  QHash<QString, Entry> entries;
  quint64 clock = 0;
  qint64 bytes = 0;

  // The reference holds only until entries is next changed. pending and waiters survive a change
  // of stamp, so a running job still finds those who wait for it.
  Entry& Fresh(const QString& path, const Stamp& stamp) {
    Entry& entry = entries[path];
    if (!(entry.stamp == stamp)) {
      // The file changed: its old poster no longer stands for it.
      bytes -= bytesOf(entry.picture);
      entry.picture.reset();
      entry.done = false;
      entry.stamp = stamp;
    }
    entry.lastUse = ++clock;
    return entry;
  }

  // Call only while done is false: the picture is then null, so no old size has to be taken off
  // bytes first.
  void Store(Entry& entry, const QImage& image) {
    entry.picture = image.isNull() ? nullptr : std::make_shared<Picture>(image);
    entry.done = true;
    bytes += bytesOf(entry.picture);
  }

  void Submit(const QString& path, const Stamp& stamp) {
    QPointer<Service> self(this);
    MediaFile::Workers().start([self, path, stamp] {
      const QImage image = MediaFile::DecodePoster(pathBytes(path), PosterService::MaxWidth, PosterService::MaxHeight);
      if (!QCoreApplication::instance()) return;
      QMetaObject::invokeMethod(
          self.data(),
          [self, path, stamp, image] {
            if (self) self->Finished(path, stamp, image);
          },
          Qt::QueuedConnection);
    });
  }

  void Finished(const QString& path, const Stamp& stamp, const QImage& image) {
    auto it = entries.find(path);
    if (it == entries.end()) return;
    Entry& entry = *it;
    entry.pending = false;
    // Get may have filled the entry while the worker ran; its picture is then kept and handed to
    // the waiters.
    if (entry.stamp == stamp && !entry.done) Store(entry, image);
    if (!entry.done) {
      // The file changed while it was decoded: those waiting get the new file's poster.
      if (!entry.waiters.empty()) {
        // Say a job runs for stamp A and a new Request moves the entry to stamp B: pending kept
        // that Request from starting a job, so the decode of B starts here.
        entry.pending = true;
        Submit(path, entry.stamp);
      }
      return;
    }
    // A callback may call the service again and change entries or this entry, so the picture and
    // the waiters are taken out before the first one runs.
    const PictureRef picture = entry.picture;
    std::vector<Waiter> waiters = std::move(entry.waiters);
    entry.waiters.clear();
    for (Waiter& waiter : waiters)
      deliver(waiter, picture, this);
    Evict(path);
  }

  // Drops the least recently used posters until the total fits. The entry named by keep and those
  // with a job running stay, so the total can remain above the limit when nothing else is left.
  void Evict(const QString& keep) {
    while (bytes > kCacheBytes) {
      auto oldest = entries.end();
      for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it.key() == keep || it->pending || !it->done) continue;
        if (oldest == entries.end() || it->lastUse < oldest->lastUse) oldest = it;
      }
      if (oldest == entries.end()) return;
      bytes -= bytesOf(oldest->picture);
      entries.erase(oldest);
    }
  }
};

Service& service() {
  static Service* instance = [] {
    auto* s = new Service;
    // The first call may come from another thread; the move makes queued results run on the
    // application's thread.
    if (QCoreApplication::instance()) s->moveToThread(QCoreApplication::instance()->thread());
    return s;
  }();
  return *instance;
}

} // namespace

namespace PosterService {

void Request(const FolderItem& file, QObject* receiver, std::function<void(PictureRef)> callback) {
  Service& s = service();
  Waiter waiter{QPointer<QObject>(receiver), receiver != nullptr, std::move(callback)};
  const QString path = keyOf(file);
  Stamp stamp;
  if (!stampOf(path, stamp)) {
    QObject* context = receiver ? receiver : &s;
    auto cb = std::move(waiter.callback);
    // Queued even though the answer is known, so a callback never runs inside Request itself.
    QMetaObject::invokeMethod(
        context, [cb] { cb(nullptr); }, Qt::QueuedConnection);
    return;
  }
  Entry& entry = s.Fresh(path, stamp);
  if (entry.done) {
    QObject* context = receiver ? receiver : &s;
    auto cb = std::move(waiter.callback);
    PictureRef picture = entry.picture;
    QMetaObject::invokeMethod(
        context, [cb, picture] { cb(picture); }, Qt::QueuedConnection);
    return;
  }
  entry.waiters.push_back(std::move(waiter));
  if (!entry.pending) {
    entry.pending = true;
    s.Submit(path, stamp);
  }
}

PictureRef Get(const FolderItem& file) {
  Service& s = service();
  const QString path = keyOf(file);
  Stamp stamp;
  if (!stampOf(path, stamp)) return nullptr;
  Entry& entry = s.Fresh(path, stamp);
  if (!entry.done) {
    s.Store(entry, MediaFile::DecodePoster(pathBytes(path), MaxWidth, MaxHeight));
    s.Evict(path);
  }
  // Evict may have erased other entries, which can invalidate references into a QHash, so the
  // entry is looked up again.
  auto it = s.entries.find(path);
  return it == s.entries.end() ? nullptr : it->picture;
}

PictureRef Cached(const FolderItem& file) {
  Service& s = service();
  const QString path = keyOf(file);
  auto it = s.entries.find(path);
  Stamp stamp;
  // The file is checked on disk only once a finished entry is found. Null can also mean that the
  // decode failed.
  if (it == s.entries.end() || !it->done || !stampOf(path, stamp) || !(it->stamp == stamp)) return nullptr;
  it->lastUse = ++s.clock;
  return it->picture;
}

void ClearCache() {
  Service& s = service();
  for (auto it = s.entries.begin(); it != s.entries.end();) {
    // A running job needs its entry to reach the waiters, so only the picture goes; Finished fills
    // it again.
    if (it->pending) {
      s.bytes -= bytesOf(it->picture);
      it->picture.reset();
      it->done = false;
      ++it;
    } else {
      it = s.entries.erase(it);
    }
  }
  s.bytes = 0;
}

// Failed decodes count too, as their entries are done without a picture.
int CachedCount() {
  int count = 0;
  for (const Entry& entry : service().entries)
    count += entry.done ? 1 : 0;
  return count;
}

} // namespace PosterService
