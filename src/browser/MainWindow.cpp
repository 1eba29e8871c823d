#include "browser/MainWindow.h"

#include "platform/framework/Dialogs.h"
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
  Bind<ESToolbarButton>("RenameButton", [this](ESToolbarButton& b) {
    b.SetEnabled(true);
    b.Action = [this] { RenameButton_Action(); };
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
  } catch (const NilObjectException&) {
    MsgBox("NilObject in MainWindow Open");
  } catch (const OutOfBoundsException&) {
    MsgBox("OutOfBounds in MainWindow Open");
  }
}

void MainWindow::SetDefaultSettings() {
  Module1.SlideShowIsAuto = true;
  Module1.ExtensionsString = "JPG TXT PSD PICT TIF PDF PNG RTF GIF";
  Module1.CrawlDeep = true;
  Module1.PlayOnRollover = true;
  Module1.ShowMovieInfo = true;
  Module1.SlideshowStillDuration = 3;
  Module1.iPhotoAlias = "nil";
  Module1.AutoCheckVersion = true;
}

void MainWindow::Event_Close() {
  WritePrefs();
  // A check still waiting for its download leaves no copy behind.
  UpdateCheck::RemoveLocalFile();
  Runtime::Quit(0);
}
