#pragma once

#include "platform/framework/ColumnListBox.h"
#include "platform/framework/Controls.h"
#include "platform/framework/PushButton.h"
#include "platform/framework/Window.h"

// The list of the full-screen player's keys, shown before the player opens, with the choice not to
// show it again.
class ControlsWindow : public WindowOf<ControlsWindow> {
public:
  static QString ClassName() { return QStringLiteral("ControlsWindow"); }

  ColumnListBox& ListBox1() const { return Ctl<ColumnListBox>("ListBox1"); }
  CheckBox& CheckBox1() const { return Ctl<CheckBox>("CheckBox1"); }
  PushButton& PushButton1() const { return Ctl<PushButton>("PushButton1"); }

  void PushButton1_Action();
  void Event_Open() override;
  bool Event_KeyDown(const QString& key) override;

protected:
  void BindEvents() override;

private:
  friend class WindowOf<ControlsWindow>;
  ControlsWindow() = default;
};
