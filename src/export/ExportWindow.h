#pragma once

#include "export/ExportRowsWindow.h"

// Exports the checked movies of the browser's page as QuickTime movies, with settings chosen in the
// exporter's dialog once per job and kept in the export settings file.
class ExportWindow : public WindowOf<ExportWindow, ExportRowsWindow> {
public:
  static QString ClassName() { return QStringLiteral("ExportWindow"); }

protected:
  void OpenFirstSteps() override;
  void StartJob(ExportJobInput input) override;

private:
  friend class WindowOf<ExportWindow, ExportRowsWindow>;
  ExportWindow() = default;
};
