#pragma once

// The export settings file, "Kavindo Export Settings" in the preferences' "Kavindo" folder: the bytes
// of Module1.ExportSettings and nothing else. Faults are shown as "NilObject in ..." messages.

#include <QtGlobal>

// The exporter writes a few hundred bytes; a longer file is damaged.
constexpr qint64 ExportSettingsMaximumLength = 64 * 1024;

// Writes ExportSettings to the file, replacing it only once the new one is complete.
void WriteExportSettings();
// Sets ExportSettings from the file when it exists; otherwise leaves it.
void ReadExportSettings();
