#pragma once

class Window;

// The loading progress window as the loads and the page display use it.
namespace LoadingProgress {
// Within the window doing the load, never a browser found by name: that one may be closing.
void ShowWithin(Window& browser);
void Close();
// Repaints the bar, only while the window is open: a repaint never brings it up.
void RepaintBar();
} // namespace LoadingProgress

// Closes the loading progress window when a load ends, by a fault too.
class LoadingProgressShown {
public:
  explicit LoadingProgressShown(Window& browser) { LoadingProgress::ShowWithin(browser); }
  ~LoadingProgressShown() { LoadingProgress::Close(); }
  LoadingProgressShown(const LoadingProgressShown&) = delete;
  LoadingProgressShown& operator=(const LoadingProgressShown&) = delete;
};
