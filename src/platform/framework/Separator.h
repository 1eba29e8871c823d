#pragma once

#include "platform/framework/Control.h"

// A line across its bounds, horizontal when wider than high.
class Separator : public Control {
public:
  Separator(Window& owner, const QString& name, int index);

  void SetBounds(int left, int top, int width, int height) override;
};
