#pragma once

#include "platform/framework/Control.h"

#include <QString>
#include <functional>

// A radio button. The buttons that share a parent control (a group box, or none) form one group:
// turning one on turns the others off. A click never turns a button off.
class RadioButton : public Control {
public:
  RadioButton(Window& owner, const QString& name, int index);

  bool Value() const;
  void SetValue(bool value);
  QString Caption() const;
  void SetCaption(const QString& caption);

  // Raised when the button is turned on, by the user or by code.
  std::function<void()> Action;

  void ApplyDesign(const QJsonObject& design) override;
  static QStringList DesignKeys();

private:
  void turnOthersOff();
};
