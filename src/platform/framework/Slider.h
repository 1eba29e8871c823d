#pragma once

#include "platform/framework/Control.h"

#include <functional>

// A horizontal slider. A press raises MouseDown; when that answers true, the drag and the release go
// to MouseDrag and MouseUp and the slider itself moves only as the handlers set it, a press alone
// moving nothing. Unclaimed, the thumb follows the pointer. ValueChanged follows every change of the
// value, by the user or by code.
class Slider : public Control {
public:
  Slider(Window& owner, const QString& name, int index);

  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  void SetMaximum(int value);
  // Kept within Minimum..Maximum.
  int Value() const { return value_; }
  void SetValue(int value);
  int LineStep = 1;
  int PageStep = 20;
  bool LiveScroll = true;

  std::function<bool(int x, int y)> MouseDown;
  std::function<void(int x, int y)> MouseDrag;
  std::function<void(int x, int y)> MouseUp;
  std::function<void()> ValueChanged;

  void ApplyDesign(const QJsonObject& design) override;
  static QStringList DesignKeys();

private:
  friend class SliderWidget;
  int valueAt(int x) const;
  int minimum_ = 0;
  int maximum_ = 100;
  int value_ = 0;
};
