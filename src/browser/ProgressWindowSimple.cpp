/*
 * Runs the small Cancel window: its button raises Module1.CancelList, which the iPod and iPhoto
 * loads poll, and closes the window.
 */
#include "browser/ProgressWindowSimple.h"

#include "shell/Module1.h"

void ProgressWindowSimple::BindEvents() {
  Bind<PushButton>("CancelButton", [this](PushButton& button) { button.Action = [this] { CancelButton_Action(); }; });
}

void ProgressWindowSimple::CancelButton_Action() {
  Module1.CancelList = true;
  Close();
}

void ProgressWindowSimple::RefreshBar() {
  if (ProgressWindowSimple* window = Existing()) window->ProgressBar1().Refresh();
}
