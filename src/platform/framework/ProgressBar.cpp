/*
 * Keeps the range and value in the Qt widget itself; the setters clamp what they are given, so
 * neither goes below 0.
 */
#include "platform/framework/ProgressBar.h"

#include <QProgressBar>
#include <algorithm>

namespace {
QProgressBar* bar(const Control& c) { return static_cast<QProgressBar*>(c.Widget()); }
} // namespace

ProgressBar::ProgressBar(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  auto* widget = new QProgressBar;
  widget->setTextVisible(false);
  AttachWidget(widget);
}

int ProgressBar::Maximum() const { return bar(*this)->maximum(); }

void ProgressBar::SetMaximum(int maximum) {
  maximum = std::max(0, maximum);
  bar(*this)->setRange(0, maximum);
}

// Qt's value is one below the minimum, here -1, after a reset, as when a new range leaves the old
// value outside; that reads as 0.
int ProgressBar::Value() const { return std::max(0, bar(*this)->value()); }

void ProgressBar::SetValue(int value) { bar(*this)->setValue(std::clamp(value, 0, std::max(0, Maximum()))); }

QStringList ProgressBar::DesignKeys() { return Control::DesignKeys() + QStringList{"maximum", "value"}; }

void ProgressBar::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  // The maximum goes first because SetValue clamps to it.
  SetMaximum(design.value("maximum").toInt(100));
  SetValue(design.value("value").toInt(0));
}
