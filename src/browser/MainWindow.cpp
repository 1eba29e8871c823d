#include "browser/MainWindow.h"

#include "shell/Module1.h"

// Every event binding of the window, in the order of its controls.
void MainWindow::BindEvents() {
  Bind<Canvas>("BackgroundCanvas", [this](Canvas& c) { c.Paint = [this](Graphics& g) { BackgroundCanvas_Paint(g); }; });
  Bind<HTTPSocket>("TCPSocket1", [this](HTTPSocket& s) {
    s.Connected = [this] { TCPSocket1_Connected(); };
    s.DownloadComplete = [this](const QString& url, int httpStatus, const HTTPHeaders& headers,
                                const FolderItem& file) {
      TCPSocket1_DownloadComplete(url, httpStatus, headers, file);
    };
    s.Error = [this](int code) { TCPSocket1_Error(code); };
  });
}
