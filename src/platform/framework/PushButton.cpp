/*
 * Wraps a QPushButton whose clicks, whether from the mouse, Push or the Escape shortcut, all reach
 * Action through the one clicked connection made in the constructor.
 */
#include "platform/framework/PushButton.h"

#include "platform/framework/Window.h"

#include <QMainWindow>
#include <QPushButton>
#include <QShortcut>

PushButton::PushButton(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  auto* button = new QPushButton;
  // In a dialog, Qt would otherwise let a focused button take over Return from the designed
  // default.
  button->setAutoDefault(false);
  AttachWidget(button);
  QObject::connect(button, &QPushButton::clicked, button, [this] {
    if (Action) Action();
  });
}

QString PushButton::Caption() const { return static_cast<QPushButton*>(Widget())->text(); }
void PushButton::SetCaption(const QString& caption) { static_cast<QPushButton*>(Widget())->setText(caption); }

// Runs Action before returning; a disabled button ignores it.
void PushButton::Push() { static_cast<QPushButton*>(Widget())->click(); }

QStringList PushButton::DesignKeys() { return Control::DesignKeys() + QStringList{"text", "default", "cancel"}; }

void PushButton::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  auto* button = static_cast<QPushButton*>(Widget());
  button->setText(design.value("text").toString());
  default_ = design.value("default").toBool(false);
  cancel_ = design.value("cancel").toBool(false);
  button->setDefault(default_);
  if (cancel_) {
    // Belonging to the native window, the shortcut works wherever the focus is in it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), Owner().Native());
    QObject::connect(escape, &QShortcut::activated, button, [button] {
      // click() alone would still press a hidden button.
      if (button->isVisible() && button->isEnabled()) button->click();
    });
  }
}
