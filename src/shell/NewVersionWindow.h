/*
 * Declares the update window, whose accessors look up controls by name and whose handlers are
 * attached to those controls in BindEvents.
 */
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/DisclosureTriangle.h"
#include "platform/framework/MultiLineLabel.h"
#include "platform/framework/PushButton.h"
#include "platform/framework/Window.h"

// Offers the new version that the update check found.
class NewVersionWindow : public WindowOf<NewVersionWindow> {
public:
  static QString ClassName() { return QStringLiteral("NewVersionWindow"); }

  // The text passed to Ctl selects the control, so renaming an accessor does not rename what it
  // looks up.
  MultiLineLabel& StaticText1() const { return Ctl<MultiLineLabel>("StaticText1"); }
  PushButton& PushButton1() const { return Ctl<PushButton>("PushButton1"); }
  PushButton& PushButton2() const { return Ctl<PushButton>("PushButton2"); }
  MultiLineLabel& StaticText2() const { return Ctl<MultiLineLabel>("StaticText2"); }
  DisclosureTriangle& DisclosureTriangle1() const { return Ctl<DisclosureTriangle>("DisclosureTriangle1"); }
  Label& StaticText3() const { return Ctl<Label>("StaticText3"); }
  MultiLineLabel& StaticText4() const { return Ctl<MultiLineLabel>("StaticText4"); }

  void Event_Open() override;
  bool Event_KeyDown(const QString& key) override;
  void PushButton1_Action();
  void PushButton2_Action();
  void DisclosureTriangle1_Action();

protected:
  void BindEvents() override;

private:
  // The constructor is private; this friendship lets the WindowOf base create the window.
  friend class WindowOf<NewVersionWindow>;
  NewVersionWindow() = default;
};
