#include "browser/MainWindow.h"

#include "platform/framework/Dialogs.h"
#include "platform/framework/Runtime.h"

// Every event binding of the window, in the order of its controls.
void MainWindow::BindEvents() {}

void MainWindow::Event_Open() {
  try {
    AcceptFileDrop("any");
    ToolbarControl().InitWithView(0);
    // Anchored on all four sides, the background then follows every later size change.
    BackgroundCanvas().SetBounds(0, 0, Width(), Height());
  } catch (const NilObjectException&) {
    MsgBox("NilObject in MainWindow Open");
  } catch (const OutOfBoundsException&) {
    MsgBox("OutOfBounds in MainWindow Open");
  }
}

void MainWindow::Event_Close() { Runtime::Quit(0); }
