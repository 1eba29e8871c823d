#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/ProgressBar.h"
#include "platform/framework/PushButton.h"
#include "platform/framework/Window.h"

// The small window with Cancel that stays up within the browser window while it is busy. Users show it
// with ShowWithin(browser) and close it when their work is done; it is never merely hidden.
class ProgressWindowSimple : public WindowOf<ProgressWindowSimple> {
public:
  static QString ClassName() { return QStringLiteral("ProgressWindowSimple"); }

  Label& CopyStatic() const { return Ctl<Label>("CopyStatic"); }
  ProgressBar& ProgressBar1() const { return Ctl<ProgressBar>("ProgressBar1"); }
  PushButton& CancelButton() const { return Ctl<PushButton>("CancelButton"); }

  void CancelButton_Action();

  // Repaints the bar of the open window; with no window open it does nothing and opens none.
  static void RefreshBar();

protected:
  void BindEvents() override;

private:
  friend class WindowOf<ProgressWindowSimple>;
  ProgressWindowSimple() = default;
};
