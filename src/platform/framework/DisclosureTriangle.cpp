#include "platform/framework/DisclosureTriangle.h"

#include <QToolButton>

namespace {
void showState(QToolButton* button) { button->setArrowType(button->isChecked() ? Qt::DownArrow : Qt::RightArrow); }
} // namespace

DisclosureTriangle::DisclosureTriangle(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  auto* button = new QToolButton;
  button->setCheckable(true);
  button->setAutoRaise(true);
  showState(button);
  AttachWidget(button);
  QObject::connect(button, &QToolButton::toggled, button, [this, button] {
    showState(button);
    if (Action) Action();
  });
}

bool DisclosureTriangle::Value() const { return static_cast<QToolButton*>(Widget())->isChecked(); }
void DisclosureTriangle::SetValue(bool open) { static_cast<QToolButton*>(Widget())->setChecked(open); }

QStringList DisclosureTriangle::DesignKeys() { return Control::DesignKeys() + QStringList{"value"}; }

void DisclosureTriangle::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  auto* button = static_cast<QToolButton*>(Widget());
  // The designed state is set before any handler is bound, so it raises no Action.
  const QSignalBlocker quiet(button);
  button->setChecked(design.value("value").toBool(false));
  // With the signal blocked nothing else turns the arrow, so it is brought into step by hand.
  showState(button);
}
