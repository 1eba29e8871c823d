#pragma once

// The export settings file, "Kavindo Export Settings" in the preferences' "Kavindo" folder: the bytes
// of Module1.ExportSettings and nothing else. Faults are shown as "NilObject in ..." messages.

// Writes ExportSettings to the file, replacing it only once the new one is complete.
void WriteExportSettings();
// Sets ExportSettings from the file when it exists; otherwise leaves it.
void ReadExportSettings();
