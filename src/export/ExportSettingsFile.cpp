#include "export/ExportSettingsFile.h"

#include "platform/desktop/MacAlias.h"
#include "platform/framework/Faults.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/Runtime.h"
#include "platform/media/ExporterSettings.h"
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
const char kDamagedCopyName[] = "Kavindo Export Settings.damaged";
// The file keeps the settings of the movie exporter ("MooV"), which writes "mov".
const char kContainer[] = "mov";

// Bytes the exporter takes whole, or none at all: what the program itself writes.
bool whole(const QByteArray& bytes) {
  ExporterSettings ignored;
  return bytes.isEmpty() || ExporterSettings::Read(bytes, kContainer, ignored);
}

FolderItem settingsFolder() {
  FolderItem preferences = SpecialFolder::Preferences();
  if (preferences.IsNil()) throw NilObjectException("no preferences folder");
  FolderItem folder = preferences.Child(kFolderName);
  if (folder.IsNil()) throw NilObjectException("no settings folder");
  // mkpath also creates missing parent folders.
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
    // A damaged file may still be of use: its bytes are kept beside it before anything replaces them.
    QByteArray before;
    if (file.ReadRegular(before, ExportSettingsMaximumLength + 1) && before != bytes && !whole(before)) {
      const FolderItem copy = settingsFolder().Child(kDamagedCopyName);
      if (copy.IsNil() || !copy.WriteReplacing(before)) throw NilObjectException("damaged settings not kept");
    }
    if (!file.WriteReplacing(bytes)) throw NilObjectException("settings file not written");
  });
}

void ReadExportSettings() {
  guarded("ReadExportSettings", [] {
    const FolderItem file = settingsFolder().Child(kFileName);
    if (file.IsNil() || !file.Exists()) return;
    bool damaged = false;
    const QByteArray bytes = readRegularFile(file, damaged);
    // A damaged file gives every setting that still reads whole, the exporter's defaults for the rest,
    // and stays as it is until settings are confirmed.
    ExporterSettings kept;
    if (damaged)
      Module1.ExportSettings = QString();
    else if (!whole(bytes) && ExporterSettings::Salvage(bytes, kContainer, kept))
      Module1.ExportSettings = QString::fromLatin1(kept.Write());
    else
      Module1.ExportSettings = AliasRecordToString(bytes);
  });
}
