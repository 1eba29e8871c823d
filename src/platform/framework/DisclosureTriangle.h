#pragma once

#include "platform/framework/Control.h"

#include <functional>

// A triangle that opens and closes. Action runs on every change of the value, by a click or by code.
class DisclosureTriangle : public Control {
public:
  DisclosureTriangle(Window& owner, const QString& name, int index);

  bool Value() const; // true when open
  void SetValue(bool open);

  std::function<void()> Action;

  void ApplyDesign(const QJsonObject& design) override;
  static QStringList DesignKeys();
};
