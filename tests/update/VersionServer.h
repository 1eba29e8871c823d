#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

// A loopback HTTP server of the test's own: every request gets the same answer, after a delay, or
// no answer at all.
class VersionServer {
public:
  VersionServer();
  QString Origin() const;

  void Answer(int status, const QByteArray& body);
  void AnswerRaw(const QByteArray& response) { response_ = response; }
  void NeverAnswer() { silent_ = true; }
  void SetDelayMs(int ms) { delayMs_ = ms; }

  int Requests() const { return requests_; }
  QString LastPath() const { return lastPath_; }
  // Connections the server still holds open.
  int OpenConnections() const;

private:
  void serve(QTcpSocket* socket);
  QTcpServer server_;
  QByteArray response_;
  bool silent_ = false;
  int delayMs_ = 0;
  int requests_ = 0;
  QString lastPath_;
  QList<QPointer<QTcpSocket>> connections_;
};

// A port on the loopback interface that nothing listens on.
int ClosedPort();
