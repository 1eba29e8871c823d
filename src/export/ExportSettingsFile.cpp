#include "export/ExportSettingsFile.h"

#include "platform/desktop/MacAlias.h"
#include "platform/framework/Faults.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/Runtime.h"
#include "shell/Module1.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kFolderName[] = "Kavindo";
const char kFileName[] = "Kavindo Export Settings";

FolderItem settingsFolder() {
  FolderItem preferences = SpecialFolder::Preferences();
  if (preferences.IsNil()) throw NilObjectException("no preferences folder");
  FolderItem folder = preferences.Child(kFolderName);
  if (folder.IsNil()) throw NilObjectException("no settings folder");
  if (!folder.Exists() && !QDir().mkpath(folder.NativePath())) throw NilObjectException("folder not created");
  return folder;
}

// The file's bytes, without blocking on a FIFO put in its place; past MaximumLength it holds no
// settings the exporter wrote, and only that much of it is read.
QByteArray readRegularFile(const FolderItem& file, bool& damaged) {
  QByteArray bytes;
  if (!file.ReadRegular(bytes, ExportSettingsMaximumLength + 1)) throw NilObjectException("settings file not read");
  damaged = bytes.size() > ExportSettingsMaximumLength;
  return bytes;
}

template <class Body> void guarded(const char* place, Body body) {
  try {
    body();
  } catch (const RuntimeException&) {
    Runtime::ReportFaultIn(place);
  }
}

} // namespace

void WriteExportSettings() {
  guarded("WriteExportSettings", [] {
    const FolderItem file = settingsFolder().Child(kFileName);
    if (file.IsNil()) throw NilObjectException("no settings file");
    QByteArray bytes;
    if (!AliasRecordFromString(Module1.ExportSettings, bytes) && !Module1.ExportSettings.isEmpty())
      throw NilObjectException("settings are not bytes");
    if (!file.WriteReplacing(bytes)) throw NilObjectException("settings file not written");
  });
}

void ReadExportSettings() {
  guarded("ReadExportSettings", [] {
    const FolderItem file = settingsFolder().Child(kFileName);
    if (file.IsNil() || !file.Exists()) return;
    bool damaged = false;
    const QByteArray bytes = readRegularFile(file, damaged);
    // A damaged file gives the exporter's defaults and stays as it is until settings are confirmed.
    Module1.ExportSettings = damaged ? QString() : AliasRecordToString(bytes);
  });
}
