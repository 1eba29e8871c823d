/*
 * Connects the page's rows and then opens the batch rename window over this one; a loaded iPod or
 * iPhoto list gets a refusal message instead.
 */
#include "browser/MainWindow.h"

#include "export/BatchRenameWindow.h"
#include "platform/framework/Dialogs.h"
#include "shell/Module1.h"

void MainWindow::RenameButton_Action() {
  if (!Module1.iPodIsLoaded && !Module1.iPhotoIsLoaded) {
    if (Module1.numDisplayedMovies > 0) {
      ConnectPageRows();
      BatchRenameWindow::Instance().ShowWithin(*this);
    }
  } else if (Module1.iPodIsLoaded) {
    MsgBox("Files cannot be renamed on the iPod.");
  } else {
    MsgBox("Files cannot be renamed in your iPhoto Library.");
  }
}
