/*
 * Decodes on the global thread pool and queues the image to the receiver's thread. The receiver is
 * checked before queuing and again on delivery, since it may be destroyed in between.
 */
#include "platform/media/StillPicture.h"

#include "platform/media/MediaFile.h"

#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

void DecodeStillAsync(const FolderItem& file, int width, int height, QObject* receiver,
                      std::function<void(QImage)> done) {
  const QString path = file.NativePath();
  QPointer<QObject> guard(receiver);
  QThreadPool::globalInstance()->start([path, width, height, guard, done = std::move(done)] {
    QImage image = MediaFile::DecodePoster(path, width, height);
    if (!guard) return;
    QMetaObject::invokeMethod(
        guard.data(),
        [guard, done, image = std::move(image)]() mutable {
          if (guard) done(std::move(image));
        },
        Qt::QueuedConnection);
  });
}
