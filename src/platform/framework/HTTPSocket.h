#pragma once

#include "platform/framework/Control.h"

// The HTTP client socket, placed on a window as a control without a widget.
class HTTPSocket : public Control {
public:
  HTTPSocket(Window& owner, const QString& name, int index) : Control(owner, name, index) {}
};
