#pragma once

#include "export/ExportRowsWindow.h"
#include "platform/framework/PopupMenu.h"

// Exports the checked movies of the browser's page as MPEG-4 files for an iPod or a TV set, with the
// preset that the Size and Quality pop-ups pick; no dialog is shown.
class ExportiTunesWindow : public WindowOf<ExportiTunesWindow, ExportRowsWindow> {
public:
  static QString ClassName() { return QStringLiteral("ExportiTunesWindow"); }

  // The chosen preset's text, set by OK just before the job starts.
  QString iPodMP4Settings;

  PopupMenu& SizePopup() const { return Ctl<PopupMenu>("SizePopup"); }
  PopupMenu& QualityPopup() const { return Ctl<PopupMenu>("QualityPopup"); }

  // The text of the preset the two pop-ups pick; empty when either has no row selected.
  QString SelectiPodExporter() const;

protected:
  void StartJob(ExportJobInput input) override;

private:
  friend class WindowOf<ExportiTunesWindow, ExportRowsWindow>;
  ExportiTunesWindow() = default;
};
