#pragma once

// The loading progress window as the loads and the page display use it.
namespace LoadingProgress {
void ShowWithinBrowser();
void Close();
// Repaints the bar, only while the window is open: a repaint never brings it up.
void RepaintBar();
} // namespace LoadingProgress

// Closes the loading progress window when a load ends, by a fault too.
class LoadingProgressShown {
public:
  LoadingProgressShown() { LoadingProgress::ShowWithinBrowser(); }
  ~LoadingProgressShown() { LoadingProgress::Close(); }
  LoadingProgressShown(const LoadingProgressShown&) = delete;
  LoadingProgressShown& operator=(const LoadingProgressShown&) = delete;
};
