#pragma once

#include "platform/framework/Control.h"

#include <QString>

// A framed box with a caption; the controls designed inside it name it as their parent and move with it.
class GroupBox : public Control {
public:
  GroupBox(Window& owner, const QString& name, int index);

  QString Caption() const;
  void SetCaption(const QString& caption);

  void ApplyDesign(const QJsonObject& design) override;
  static QStringList DesignKeys();
};
