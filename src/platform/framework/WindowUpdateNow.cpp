#include "platform/framework/Window.h"

#include <QMainWindow>

void Window::UpdateNow() {
  // Paints now rather than on the next turn of the event loop.
  QMainWindow* native = Native();
  if (native->isVisible()) native->repaint();
}
