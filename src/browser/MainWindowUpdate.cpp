#include "browser/MainWindow.h"

#include "platform/framework/Faults.h"
#include "platform/framework/Runtime.h"
#include "shell/Module1.h"
#include "shell/NewVersionWindow.h"
#include "shell/UpdateCheck.h"
#include "shell/VersionThread.h"

#include <QFile>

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
    // The window may be gone by the time the download is given up.
    std::make_shared<VersionThread>(
        [] {
          if (MainWindow* main = Existing()) main->TCPSocket1().Disconnect();
        },
        []() -> Window& {
          NewVersionWindow& window = NewVersionWindow::Instance();
          window.ShowApplicationModal();
          return window;
        })
        ->Run();
  } catch (const RuntimeException&) {
    if (!started) UpdateCheck::RemoveLocalFile();
    Runtime::ReportFaultIn("Check Version");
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
  } catch (const RuntimeException&) {
    Runtime::ReportFaultIn("TCP Error");
  }
}
