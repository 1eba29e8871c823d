#pragma once

#include "platform/framework/Control.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Control classes known to the window builder, by the class name a description uses.
using ControlMaker = std::function<std::unique_ptr<Control>(Window&, const QString& name, int index)>;

// designKeys: every key a description of the class may hold (T::DesignKeys()).
void RegisterControlClass(const QString& className, ControlMaker maker, QStringList designKeys);
std::unique_ptr<Control> MakeControl(const QString& className, Window& owner, const QString& name, int index);
// The keys a control of the class may hold; nothing for a class that is not registered.
std::optional<QStringList> DesignKeysOf(const QString& className);

template <class T> void RegisterControlClass(const QString& className) {
  RegisterControlClass(
      className,
      [](Window& w, const QString& name, int index) -> std::unique_ptr<Control> {
        return std::make_unique<T>(w, name, index);
      },
      T::DesignKeys());
}

// The framework's own classes: Canvas, Label, EditField, CheckBox, BevelButton, ListBox, ContextualMenu.
void RegisterFrameworkControls();
