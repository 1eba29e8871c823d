#pragma once

#include "export/ExportJob.h"
#include "export/PageRowsWindow.h"

#include <functional>

// What the two export windows share beyond the page rows: an "Export" box in every row, Select All,
// and OK's counting of the marks and choice of the destination before the window starts its job.
class ExportRowsWindow : public PageRowsWindow {
public:
  CheckBox& ExportCheckBox(int i) const { return Arr<CheckBox>("ExportCheckBox")(i); }
  PushButton& SelectAllButton() const { return Ctl<PushButton>("SelectAllButton"); }

  void SelectAllButton_Action();
  void OKButton_Action();

protected:
  ExportRowsWindow() = default;
  QStringList RowControlsInOrder() const override;
  QString OpenFaultPlace() const override { return QStringLiteral("Export Open"); }
  QString PosterPaintFaultPlace() const override { return QStringLiteral("Export Poster Paint"); }
  void BindEvents() override;

  // The window's own part of OK, once the page, its marks and the folder are in input: fills in the
  // rest and starts the job.
  virtual void StartJob(ExportJobInput input) = 0;

private:
  bool starting_ = false;
};
