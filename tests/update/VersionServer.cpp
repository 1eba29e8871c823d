/*
 * Collects each loopback request until its blank line, counts it, then lets a timer write the
 * prepared response and close the connection. All of this runs from Qt signals, so the calling
 * thread must keep its event loop turning.
 */
#include "VersionServer.h"

#include <QTimer>

VersionServer::VersionServer() {
  server_.listen(QHostAddress::LocalHost, 0);
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      connections_.append(socket);
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        // Headers may arrive in pieces; the served flag keeps later bytes from counting as another
        // request.
        if (socket->property("served").toBool() || !request.contains("\r\n\r\n")) return;
        socket->setProperty("served", true);
        ++requests_;
        // "GET /v HTTP/1.1" yields "/v".
        lastPath_ = QString::fromLatin1(request.split(' ').value(1));
        serve(socket);
      });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

QString VersionServer::Origin() const { return "http://127.0.0.1:" + QString::number(server_.serverPort()); }

void VersionServer::Answer(int status, const QByteArray& body) {
  response_ = "HTTP/1.1 " + QByteArray::number(status) +
              " Whatever\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
              "\r\nConnection: close\r\n\r\n" + body;
}

void VersionServer::serve(QTcpSocket* socket) {
  if (silent_) return;
  // Becomes null if the client disconnects and the socket is deleted during the delay.
  QPointer<QTcpSocket> target(socket);
  QTimer::singleShot(delayMs_, &server_, [this, target] {
    if (!target) return;
    // Read when the timer fires, so an Answer() made during the delay applies.
    target->write(response_);
    target->disconnectFromHost();
  });
}

int VersionServer::OpenConnections() const {
  int open = 0;
  // Entries are never removed; deleted sockets read as null.
  for (const auto& socket : connections_)
    if (socket && socket->state() == QAbstractSocket::ConnectedState) ++open;
  return open;
}

int ClosedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  // Read before close(), after which serverPort() returns 0.
  const int port = probe.serverPort();
  probe.close();
  return port;
}
