#include "export/ExportRowsWindow.h"

#include "platform/framework/Basics.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Runtime.h"
#include "shell/Module1.h"

QStringList ExportRowsWindow::RowControlsInOrder() const {
  return {QStringLiteral("Separator1"), QStringLiteral("OldNameText"), QStringLiteral("PosterFrameCanvas"),
          QStringLiteral("ExportCheckBox")};
}

void ExportRowsWindow::BindEvents() {
  PageRowsWindow::BindEvents();
  Bind<PushButton>("OKButton", [this](PushButton& b) { b.Action = [this] { OKButton_Action(); }; });
  Bind<PushButton>("SelectAllButton", [this](PushButton& b) { b.Action = [this] { SelectAllButton_Action(); }; });
}

void ExportRowsWindow::SelectAllButton_Action() {
  if (BuildingRows()) return;
  const BusyScope busy(*this);
  try {
    for (int i = 0; i < Module1.numActualDisplayedMovies; ++i) {
      ExportCheckBox(i).SetValue(true);
      YieldToEventLoop();
      if (IsClosed()) return;
    }
  } catch (const RuntimeException&) {
    Runtime::ReportFaultIn("SelectAll-Export");
  }
}

void ExportRowsWindow::OKButton_Action() {
  // One job at a time; and OK again while this one still counts or asks for the folder is the same OK.
  if (ExportJob::Running() || BuildingRows() || starting_) return;
  const BusyScope busy(*this);
  const ScopedFlag starting(starting_);
  try {
    Module1.numToExport = 0;
    for (int i = 0; i < Module1.numActualDisplayedMovies; ++i) {
      if (ExportCheckBox(i).Value()) Module1.numToExport += 1;
      YieldToEventLoop();
      if (IsClosed()) return;
    }
    if (Module1.numToExport == 0) {
      MsgBox("No movies are selected to export.");
      return;
    }
    const FolderItem folder = CurrentDialogs().SelectFolder(QString());
    if (IsClosed() || folder.IsNil() || !folder.Exists() || !folder.Directory()) return;
    // The job takes the page as it stands now: paging or a new load during the job changes nothing of it.
    ExportJobInput input;
    for (int i = 0; i < Module1.numActualDisplayedMovies; ++i) {
      input.files.push_back(Module1.MovieFolderitem(Module1.FirstMovie + i));
      input.marks.push_back(ExportCheckBox(i).Value());
    }
    input.destination = folder;
    Module1.ExportDestFolder = folder;
    if (ExportJob::Running()) return;
    StartJob(std::move(input));
  } catch (const RuntimeException&) {
    Runtime::ReportFaultIn("ExportOK");
  }
}
