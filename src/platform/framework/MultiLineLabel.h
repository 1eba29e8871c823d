#pragma once

#include "platform/framework/Control.h"

#include <QColor>
#include <QString>

// A label whose text wraps within its bounds and breaks at carriage returns. Text gives back what was
// set, carriage returns included; the text is always shown as plain text.
class MultiLineLabel : public Control {
public:
  MultiLineLabel(Window& owner, const QString& name, int index);

  QString Text() const { return text_; }
  void SetText(const QString& text);
  // What the label shows, line breaks as drawn.
  QString ShownText() const;
  QColor TextColor() const;
  void SetTextColor(const QColor& color);

  void ApplyDesign(const QJsonObject& design) override;
  static QStringList DesignKeys();

private:
  QString text_;
};
