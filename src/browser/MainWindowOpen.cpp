#include "browser/MainWindow.h"

#include "platform/framework/Dialogs.h"
#include "platform/framework/Runtime.h"
#include "shell/Module1.h"
#include "shell/UpdateCheck.h"

void MainWindow::Event_Open() {
  // The steps below yield to the event loop: the window may close meanwhile, and until the cells and
  // tables exist a click, a drop or a command would act on half a window.
  const BusyScope busy(*this);
  const IgnoreInputScope quiet(*this);
  try {
    // Linux has no system version query to pass: as a failed query, it lets start-up go on.
    AcceptFileDrop("any");
    ToolbarControl().InitWithView(0);
    SetDefaultSettings();
    ReadPrefs();
    ReadFavsFile();
    DisplayFavs();
    // Anchored on all four sides, the background then follows every later size change.
    BackgroundCanvas().SetBounds(0, 0, Width(), Height());
    SetGridConstants();
    gridSet_ = true;
    Module1.CR = QString(QChar(13));
    Module1.currentFav = -1;
    CreateThumbnailCells();
    if (IsClosed()) return;
    CalcSize();
    ResizeMoviesDown();
    if (IsClosed()) return;
    Module1.downloadsite = UpdateCheck::VersionFileAddress();
    if (Module1.AutoCheckVersion) CheckVersion();
    PopulateCodecs();
    // The page count as the page applied it is still what the file says.
    notePrefsOpened();
  } catch (const RuntimeException&) {
    Runtime::ReportFaultIn("MainWindow Open");
  }
}

void MainWindow::Event_Close() {
  WriteFavFile();
  SavePrefs();
  // A check still waiting for its download leaves no copy behind.
  UpdateCheck::RemoveLocalFile();
  Runtime::Quit(0);
}
