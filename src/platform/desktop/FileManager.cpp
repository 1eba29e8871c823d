#include "platform/desktop/FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>

namespace {
std::function<bool(const QUrl&)>& urlOpener() {
  static std::function<bool(const QUrl&)> opener;
  return opener;
}

bool showItemsOverBus(const QUrl& file) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                     "org.freedesktop.FileManager1", "ShowItems");
  call << QStringList{file.toString()} << QString();
  const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
  return reply.type() == QDBusMessage::ReplyMessage;
}
} // namespace

void SetUrlOpener(std::function<bool(const QUrl&)> opener) { urlOpener() = std::move(opener); }

bool OpenUrl(const QUrl& url) {
  if (urlOpener()) return urlOpener()(url);
  return QDesktopServices::openUrl(url);
}

void RevealInFileManager(const FolderItem& file) {
  if (showItemsOverBus(file.URL())) return;
  const FolderItem folder = file.Parent();
  if (!folder.IsNil() && folder.Directory()) OpenUrl(QUrl::fromLocalFile(folder.NativePath()));
}
