#pragma once

#include "platform/framework/Control.h"

#include <QString>
#include <functional>
#include <memory>

// Control classes known to the window builder, by the class name a description uses.
using ControlMaker = std::function<std::unique_ptr<Control>(Window&, const QString& name, int index)>;

void RegisterControlClass(const QString& className, ControlMaker maker);
std::unique_ptr<Control> MakeControl(const QString& className, Window& owner, const QString& name, int index);

template <class T> void RegisterControlClass(const QString& className) {
  RegisterControlClass(className, [](Window& w, const QString& name, int index) -> std::unique_ptr<Control> {
    return std::make_unique<T>(w, name, index);
  });
}

// The framework's own classes: Canvas, Label, EditField, CheckBox, BevelButton, ListBox, ContextualMenu.
void RegisterFrameworkControls();
