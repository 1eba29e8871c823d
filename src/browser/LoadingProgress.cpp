/*
 * Forwards the loading progress calls to ProgressWindowSimple; Close() does nothing when no such
 * window exists.
 */
#include "browser/LoadingProgress.h"

#include "browser/ProgressWindowSimple.h"

namespace LoadingProgress {
void ShowWithin(Window& browser) { ProgressWindowSimple::Instance().ShowWithin(browser); }
void Close() {
  if (ProgressWindowSimple* w = ProgressWindowSimple::Existing()) w->Close();
}
void RepaintBar() { ProgressWindowSimple::RefreshBar(); }
} // namespace LoadingProgress
