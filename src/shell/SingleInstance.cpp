#include "shell/SingleInstance.h"

#include "platform/framework/Window.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMainWindow>
#include <QStandardPaths>
#include <memory>

namespace {
// A later start's request, and the running copy's answer once its window is in front.
const QByteArray RequestLine = "come forward\n";
const QByteArray AnswerLine = "ok\n";
// A request is one short line; a peer that sends more is not this program.
constexpr qint64 MaxRequestBytes = 64;
// A running copy answers at once; one that does not within this is busy or stuck, and a second browser
// would still undo its saved changes, so this one ends all the same.
constexpr int AnswerTimeoutMs = 3000;
constexpr int ConnectTimeoutMs = 1000;
constexpr int LockTimeoutMs = 5000;

std::unique_ptr<QLocalServer> server;
std::function<void()> onRequest;

void answer(QLocalSocket* peer) {
  QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
  QObject::connect(peer, &QLocalSocket::readyRead, peer, [peer] {
    if (peer->bytesAvailable() > MaxRequestBytes) {
      peer->abort();
      return;
    }
    if (!peer->canReadLine()) return;
    const QByteArray line = peer->readLine(MaxRequestBytes);
    if (line == RequestLine) {
      if (onRequest) onRequest();
      peer->write(AnswerLine);
    }
    peer->disconnectFromServer();
  });
}

// True when a copy listens at the path and took the request.
bool askRunningCopy(const QString& path) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(ConnectTimeoutMs)) return false;
  socket.write(RequestLine);
  socket.waitForBytesWritten(ConnectTimeoutMs);
  // Whatever it answers, a copy is running.
  socket.waitForReadyRead(AnswerTimeoutMs);
  return true;
}
} // namespace

namespace SingleInstance {
QString SocketPath() {
  // Qt checks the folder is the user's own and private, and makes one in the temporary folder when the
  // variable is unset.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return QString();
  return QDir(folder).filePath(QStringLiteral("Kavindo.socket"));
}

bool HandOff(std::function<void()> comeForward) {
  const QString path = SocketPath();
  if (path.isEmpty() || server) return false;
  // Two starts at once: one asks or listens at a time.
  QLockFile lock(path + QStringLiteral(".lock"));
  lock.tryLock(LockTimeoutMs);
  if (askRunningCopy(path)) return true;
  auto listening = std::make_unique<QLocalServer>();
  listening->setSocketOptions(QLocalServer::UserAccessOption);
  if (!listening->listen(path)) {
    // Nobody answered there: a socket left by a copy that ended without removing it.
    QLocalServer::removeServer(path);
    if (!listening->listen(path)) return false;
  }
  QObject::connect(listening.get(), &QLocalServer::newConnection, listening.get(), [s = listening.get()] {
    while (QLocalSocket* peer = s->nextPendingConnection())
      answer(peer);
  });
  onRequest = std::move(comeForward);
  server = std::move(listening);
  return false;
}

void Stop() {
  if (server) server->close();
  server.reset();
  onRequest = nullptr;
}

void ComeForward(Window& window) {
  QMainWindow* native = window.Native();
  if (native->isMinimized()) native->setWindowState(native->windowState() & ~Qt::WindowMinimized);
  window.Show();
  native->raise();
  native->activateWindow();
}
} // namespace SingleInstance
