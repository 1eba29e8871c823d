#include "platform/framework/GroupBox.h"

#include <QGroupBox>

GroupBox::GroupBox(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  AttachWidget(new QGroupBox);
}

QString GroupBox::Caption() const { return static_cast<QGroupBox*>(Widget())->title(); }
void GroupBox::SetCaption(const QString& caption) { static_cast<QGroupBox*>(Widget())->setTitle(caption); }

QStringList GroupBox::DesignKeys() { return Control::DesignKeys() + QStringList{"text"}; }

void GroupBox::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  SetCaption(design.value("text").toString());
}
