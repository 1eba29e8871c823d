/*
 * Takes new names typed beside the page's movies and applies them to the files. Row i stands for
 * list entry FirstMovie + i throughout, so the page must not move while the window is in use. OK
 * goes through the rows in order, has the browser release each cell before its file is renamed,
 * and then reloads the last folder and closes.
 */
#include "export/BatchRenameWindow.h"

#include "platform/framework/Basics.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/FaultLog.h"
#include "platform/framework/Runtime.h"
#include "shell/Module1.h"

QString RenameErrorText(int code) {
  switch (code) {
  case 100: return QStringLiteral("Destination does not exist");
  case 101: return QStringLiteral("File was not found");
  case 102: return QStringLiteral("Access Denied");
  case 103: return QStringLiteral("Not Enough memory");
  case 104: return QStringLiteral("File in use");
  case 105: return QStringLiteral("Invalid name/name already exists");
  default: return QString::number(code);
  }
}

QStringList BatchRenameWindow::RowControlsInOrder() const {
  return {QStringLiteral("Separator1"), QStringLiteral("NewNameField"), QStringLiteral("OldNameText"),
          QStringLiteral("PosterFrameCanvas")};
}

void BatchRenameWindow::BindEvents() {
  PageRowsWindow::BindEvents();
  Bind<EditField>("NewNameField", [this](EditField& f) {
    f.TextChange = [this, &f] { NewNameField_TextChange(f.Index()); };
    f.MouseDown = [this, &f](int x, int y) { return NewNameField_MouseDown(f.Index(), x, y); };
  });
  Bind<PushButton>("OKButton", [this](PushButton& b) { b.Action = [this] { OKButton_Action(); }; });
}

void BatchRenameWindow::NewNameField_TextChange(int index) {
  OldNameText(index).SetTextColor(NewNameField(index).Text().isEmpty() ? QColor(0, 0, 0) : QColor(255, 0, 0));
}

bool BatchRenameWindow::NewNameField_MouseDown(int index, int x, int y) {
  (void)x;
  (void)y;
  EditField& field = NewNameField(index);
  // Text already typed is never overwritten by a click.
  if (!field.Text().isEmpty()) return false;
  const QString name = Module1.MovieFolderitem(Module1.FirstMovie + index).Name();
  field.SetText(name);
  field.SetFocus();
  // The first dot counts, not the last: "trip.day1.mov" gets "trip" selected. A name with no dot,
  // or with its only dot in front as in ".mov", is selected whole.
  const int dot = name.indexOf('.');
  field.SetSelStart(0);
  field.SetSelLength(dot > 0 ? dot : name.length());
  return true;
}

void BatchRenameWindow::OKButton_Action() {
  // The yield in the loop below lets a second click on OK in, which must not start another pass
  // over the same rows.
  if (renaming_ || BuildingRows()) return;
  const BusyScope busy(*this);
  const ScopedFlag renaming(renaming_);
  const QString cr = Chr(13);
  const Host& browser = TheHost();
  try {
    for (int i = 0; i < Module1.numActualDisplayedMovies; ++i) {
      const QString newName = NewNameField(i).Text();
      if (newName.isEmpty()) continue;
      if (!browser.Browser()) throw NilObjectException("no browser window");
      // The cell lets go of the file before it is renamed.
      browser.ReleaseCell(i);
      FolderItem& file = Module1.MovieFolderitem(Module1.FirstMovie + i);
      file.SetName(newName);
      // A failed rename is logged and shown, and the pass goes on with the next row.
      if (file.LastErrorCode() > 0) {
        LogFault("RenameOK", file.Name() + ": code " + QString::number(file.LastErrorCode()), file.LastSystemError());
        MsgBox("Error on file " + file.Name() + cr + cr + RenameErrorText(file.LastErrorCode()));
      }
      YieldToEventLoop();
      // Closed meanwhile: the rows left keep their names, the ones done are shown by the reload.
      if (IsClosed()) break;
    }
    // The browser may have closed during the last yield, and the reload below needs it.
    if (!browser.Browser()) throw NilObjectException("no browser window");
  } catch (const RuntimeException&) {
    Runtime::ReportFaultIn("RenameOK");
    // The window stays open after a fault, and the folder is not reloaded.
    return;
  }
  browser.LoadNewMovies(Module1.lastFolder);
  Close();
}
