#include "browser/LoadingProgress.h"

#include "browser/MainWindow.h"
#include "browser/ProgressWindowSimple.h"

namespace LoadingProgress {
void ShowWithinBrowser() { ProgressWindowSimple::Instance().ShowWithin(MainWindow::Instance()); }
void Close() {
  if (ProgressWindowSimple* w = ProgressWindowSimple::Existing()) w->Close();
}
void RepaintBar() { ProgressWindowSimple::RefreshBar(); }
} // namespace LoadingProgress
