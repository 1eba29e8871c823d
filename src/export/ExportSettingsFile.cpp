/*
 * Carries Module1.ExportSettings to and from a file in the preferences folder. Both public
 * functions run their work inside guarded, which turns two kinds of exception into a message box,
 * so callers get no result to test. A read that fails throws before the assignment and leaves the
 * settings in memory as they were.
 */
#include "export/ExportSettingsFile.h"

#include "platform/desktop/MacAlias.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Faults.h"
#include "shell/Module1.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <limits>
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
  // mkpath also creates missing parent folders.
  if (!folder.Exists() && !QDir().mkpath(folder.NativePath())) throw NilObjectException("folder not created");
  return folder;
}

// The whole of a regular file, without blocking on a FIFO put in its place.
QByteArray readRegularFile(const FolderItem& file) {
  QByteArray bytes;
  if (!file.ReadRegular(bytes, std::numeric_limits<int>::max())) throw NilObjectException("settings file not read");
  return bytes;
}

// Exceptions other than these two pass through to the caller.
template <class Body> void guarded(const char* place, Body body) {
  try {
    body();
  } catch (const NilObjectException&) {
    MsgBox(QString("NilObject in ") + place);
  } catch (const OutOfBoundsException&) {
    MsgBox(QString("OutOfBounds in ") + place);
  }
}

} // namespace

void WriteExportSettings() {
  guarded("WriteExportSettings", [] {
    const FolderItem file = settingsFolder().Child(kFileName);
    if (file.IsNil()) throw NilObjectException("no settings file");
    QByteArray bytes;
    // A failed conversion is a fault only when there is text to convert; empty settings go on to
    // the write.
    if (!AliasRecordFromString(Module1.ExportSettings, bytes) && !Module1.ExportSettings.isEmpty())
      throw NilObjectException("settings are not bytes");
    if (!file.WriteReplacing(bytes)) throw NilObjectException("settings file not written");
  });
}

void ReadExportSettings() {
  guarded("ReadExportSettings", [] {
    const FolderItem file = settingsFolder().Child(kFileName);
    // No file yet is a normal state, so this returns without a message.
    if (file.IsNil() || !file.Exists()) return;
    Module1.ExportSettings = AliasRecordToString(readRegularFile(file));
  });
}
