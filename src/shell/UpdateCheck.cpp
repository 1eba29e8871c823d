#include "shell/UpdateCheck.h"

#include "browser/MainWindow.h"
#include "platform/framework/Dialogs.h"
#include "shell/Module1.h"
#include "shell/VersionThread.h"

#include <QDir>
#include <QFile>
#include <cstdlib>

#ifndef KAVINDO_UPDATE_SERVER
#define KAVINDO_UPDATE_SERVER "https://kavindo.example.org"
#endif

namespace {
QString serverOverride;
int timeoutOverride = 0;
bool underWay = false;
QString localFolder; // private folder of the check under way
} // namespace

namespace UpdateCheck {
QString VersionFileAddress() {
  QString origin = serverOverride.isEmpty() ? QStringLiteral(KAVINDO_UPDATE_SERVER) : serverOverride;
  while (origin.endsWith('/'))
    origin.chop(1);
  return origin + QStringLiteral("/kavindo/kavindo_version.txt");
}

void SetServerForTesting(const QString& origin) { serverOverride = origin; }

int TimeoutMs() { return timeoutOverride > 0 ? timeoutOverride : DefaultTimeoutMs; }
void SetTimeoutForTesting(int ms) { timeoutOverride = ms; }

bool UnderWay() { return underWay; }
void SetUnderWay(bool value) { underWay = value; }

FolderItem NewLocalFile(const FolderItem& temporary) {
  RemoveLocalFile();
  QByteArray pattern = QFile::encodeName(temporary.NativePath() + "/kavindo-update-XXXXXX");
  // mkdtemp makes a fresh folder only its owner can enter.
  if (!::mkdtemp(pattern.data())) return FolderItem();
  localFolder = QFile::decodeName(pattern);
  return FolderItem(localFolder).Child("kavindo_version.txt");
}

FolderItem LocalFile() {
  if (localFolder.isEmpty()) return FolderItem();
  return FolderItem(localFolder).Child("kavindo_version.txt");
}

void RemoveLocalFile() {
  if (localFolder.isEmpty()) return;
  QFile::remove(localFolder + "/kavindo_version.txt");
  QDir().rmdir(localFolder);
  localFolder.clear();
}
} // namespace UpdateCheck

void MainWindow::CheckVersion() {
  bool started = false;
  try {
    // A check under way already answers this one.
    if (UpdateCheck::UnderWay()) return;
    FolderItem f = UpdateCheck::NewLocalFile(SpecialFolder::Temporary());
    if (!f.IsNil()) {
      Module1.StillDownloading = true;
      HTTPSocket& socket = TCPSocket1();
      socket.MaximumBodyLength = UpdateCheck::MaximumVersionFileLength;
      socket.Get(Module1.downloadsite, f);
    }
    UpdateCheck::SetUnderWay(true);
    started = true;
    std::make_shared<VersionThread>()->Run();
  } catch (const NilObjectException&) {
    if (!started) UpdateCheck::RemoveLocalFile();
    MsgBox("NilObject in Check Version");
  } catch (const OutOfBoundsException&) {
    if (!started) UpdateCheck::RemoveLocalFile();
    MsgBox("OutOfBounds in Check Version");
  }
}

void MainWindow::TCPSocket1_Connected() { Module1.TCPconnected = true; }

void MainWindow::TCPSocket1_DownloadComplete(const QString& url, int httpStatus, const HTTPHeaders& headers,
                                             const FolderItem& file) {
  (void)url;
  (void)headers;
  (void)file;
  // Only a whole answer counts; an error page ends the check as a failed download would.
  if (httpStatus != 200) {
    TCPSocket1_Error(httpStatus);
    return;
  }
  Module1.StillDownloading = false;
}

void MainWindow::TCPSocket1_Error(int code) {
  (void)code;
  try {
    FolderItem f = UpdateCheck::LocalFile();
    if (!f.IsNil() && f.Exists()) QFile::remove(f.NativePath());
    Module1.StillDownloading = false;
  } catch (const NilObjectException&) {
    MsgBox("NilObject in TCP Error");
  } catch (const OutOfBoundsException&) {
    MsgBox("OutOfBounds in TCP Error");
  }
}
