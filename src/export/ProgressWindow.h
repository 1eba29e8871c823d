#pragma once

#include "export/ExportJob.h"
#include "platform/framework/Controls.h"
#include "platform/framework/ProgressBar.h"
#include "platform/framework/PushButton.h"
#include "platform/framework/Window.h"

// The export's progress: one bar for the current movie, one for the job, and Cancel. Shown modeless
// by an export job and closed by it; the user cannot close it while the job runs.
class ProgressWindow : public WindowOf<ProgressWindow> {
public:
  static QString ClassName() { return QStringLiteral("ProgressWindow"); }

  ProgressBar& ProgressBar1() const { return Ctl<ProgressBar>("ProgressBar1"); }
  ProgressBar& ProgressBar2() const { return Ctl<ProgressBar>("ProgressBar2"); }
  Label& PBar1Static() const { return Ctl<Label>("PBar1Static"); }
  Label& PBar2Static() const { return Ctl<Label>("PBar2Static"); }
  Label& ProgressStatic() const { return Ctl<Label>("ProgressStatic"); }
  PushButton& CancelButton() const { return Ctl<PushButton>("CancelButton"); }

  void CancelButton_Action();
  // The job's close, which the refusal below lets through.
  void CloseForJob();
  // What a job started from an export window reports to: this window, made when the job shows it.
  static ExportProgress ForJob();
  // One movie's conversion got this far: the bars and texts follow; true once the user cancelled.
  static bool ShowPercent(double fraction);

protected:
  void BindEvents() override;
  bool Event_CancelClose() override;

private:
  friend class WindowOf<ProgressWindow>;
  ProgressWindow() = default;
  bool closingForJob_ = false;
};
