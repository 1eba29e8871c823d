#include "platform/desktop/FileManager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>

namespace {
std::function<bool(const QUrl&)>& urlOpener() {
  static std::function<bool(const QUrl&)> opener;
  return opener;
}

void openFolderOf(const FolderItem& file) {
  const FolderItem folder = file.Parent();
  if (!folder.IsNil() && folder.Directory()) OpenUrl(folder.URL());
}
} // namespace

void SetUrlOpener(std::function<bool(const QUrl&)> opener) { urlOpener() = std::move(opener); }

bool OpenUrl(const QUrl& url) {
  if (urlOpener()) return urlOpener()(url);
  return QDesktopServices::openUrl(url);
}

void RevealInFileManager(const FolderItem& file) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return openFolderOf(file);
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                     "org.freedesktop.FileManager1", "ShowItems");
  call << QStringList{file.URL().toString(QUrl::FullyEncoded)} << QString();
  // The file manager may take its time to come up: the window never waits for it, and the folder is
  // opened only when no file manager will show the file.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 3000));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [file](QDBusPendingCallWatcher* done) {
    const QDBusPendingReply<> reply = *done;
    done->deleteLater();
    if (reply.isError()) openFolderOf(file);
  });
}
