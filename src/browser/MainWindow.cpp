#include "browser/MainWindow.h"

#include "platform/framework/Faults.h"
#include "platform/framework/Runtime.h"
#include "shell/Module1.h"
#include "shell/UpdateCheck.h"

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

void MainWindow::Event_Open() {
  try {
    AcceptFileDrop("any");
    ToolbarControl().InitWithView(0);
    SetDefaultSettings();
    ReadPrefs();
    // Anchored on all four sides, the background then follows every later size change.
    BackgroundCanvas().SetBounds(0, 0, Width(), Height());
    Module1.downloadsite = UpdateCheck::VersionFileAddress();
  } catch (const RuntimeException&) {
    Runtime::ReportFaultIn("MainWindow Open");
  }
}

void MainWindow::Event_Close() {
  WritePrefs();
  // A check still waiting for its download leaves no copy behind.
  UpdateCheck::RemoveLocalFile();
  Runtime::Quit(0);
}
