#pragma once

#include "platform/framework/Control.h"

#include <functional>

// A push button. The default button answers Return, the cancel button Escape.
class PushButton : public Control {
public:
  PushButton(Window& owner, const QString& name, int index);

  QString Caption() const;
  void SetCaption(const QString& caption);
  bool IsDefault() const { return default_; }
  bool IsCancel() const { return cancel_; }
  // Presses the button as a click would.
  void Push();

  std::function<void()> Action;

  void ApplyDesign(const QJsonObject& design) override;
  static QStringList DesignKeys();

private:
  bool default_ = false;
  bool cancel_ = false;
};
