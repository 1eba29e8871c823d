#pragma once

#include "platform/framework/Control.h"

// A progress bar; a maximum of 0 makes it indeterminate (a busy bar).
class ProgressBar : public Control {
public:
  ProgressBar(Window& owner, const QString& name, int index);

  int Maximum() const;
  void SetMaximum(int maximum);
  int Value() const;
  void SetValue(int value);
  bool Indeterminate() const { return Maximum() == 0; }

  void ApplyDesign(const QJsonObject& design) override;
  static QStringList DesignKeys();
};
