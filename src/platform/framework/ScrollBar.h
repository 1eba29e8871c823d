#pragma once

#include "platform/framework/Control.h"

#include <functional>

// A vertical scroll bar. ValueChanged runs on every change of the value, by the user or by code (also
// when a new range moves the value into it); setting the value it already has raises nothing. The
// value always lies within Minimum..Maximum.
class ScrollBar : public Control {
public:
  ScrollBar(Window& owner, const QString& name, int index);

  int Minimum() const;
  int Maximum() const;
  void SetMaximum(int maximum);
  int Value() const;
  void SetValue(int value);
  int LineStep() const;
  int PageStep() const;
  // Live: the value follows the thumb while it is dragged; otherwise it changes when the thumb is let go.
  bool LiveScroll() const;

  std::function<void()> ValueChanged;

  void ApplyDesign(const QJsonObject& design) override;
  static QStringList DesignKeys();
};
