#include "platform/framework/RadioButton.h"

#include "platform/framework/Window.h"

#include <QRadioButton>

namespace {
// All widgets share the content area, where Qt's own exclusivity would make one group of every radio
// button; the groups are kept here instead.
class RadioWidget : public QRadioButton {
public:
  RadioWidget() { setAutoExclusive(false); }

protected:
  void nextCheckState() override {
    if (!isChecked()) setChecked(true);
  }
};
} // namespace

RadioButton::RadioButton(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  auto* button = new RadioWidget;
  AttachWidget(button);
  QObject::connect(button, &QRadioButton::toggled, button, [this](bool on) {
    if (!on) return;
    turnOthersOff();
    if (Action) Action();
  });
}

bool RadioButton::Value() const { return static_cast<QRadioButton*>(Widget())->isChecked(); }
void RadioButton::SetValue(bool value) { static_cast<QRadioButton*>(Widget())->setChecked(value); }
QString RadioButton::Caption() const { return static_cast<QRadioButton*>(Widget())->text(); }
void RadioButton::SetCaption(const QString& caption) {
  static_cast<QRadioButton*>(Widget())->setText(caption);
  WidenToFit();
}

void RadioButton::turnOthersOff() {
  for (const auto& control : Owner().Controls()) {
    auto* other = dynamic_cast<RadioButton*>(control.get());
    if (other && other != this && other->Parent() == Parent()) other->SetValue(false);
  }
}

QStringList RadioButton::DesignKeys() { return Control::DesignKeys() + QStringList{"text", "value"}; }

void RadioButton::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  auto* button = static_cast<QRadioButton*>(Widget());
  button->setText(design.value("text").toString());
  WidenToFit();
  // The designed value raises no Action; a description turns on one button of a group at most.
  const QSignalBlocker quiet(button);
  button->setChecked(design.value("value").toBool(false));
}
