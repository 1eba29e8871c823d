#include "export/ExportSettingsFile.h"

#include "platform/desktop/MacAlias.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Faults.h"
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

// The whole of a regular file, without blocking on a FIFO put in its place.
QByteArray readRegularFile(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw NilObjectException("settings file not opened");
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw NilObjectException("settings file is not a file");
  }
  QByteArray bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      throw NilObjectException("settings file not read");
    }
    if (n == 0) break;
    bytes.append(buffer, n);
  }
  ::close(fd);
  return bytes;
}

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
    if (!AliasRecordFromString(Module1.ExportSettings, bytes) && !Module1.ExportSettings.isEmpty())
      throw NilObjectException("settings are not bytes");
    if (!file.WriteReplacing(bytes)) throw NilObjectException("settings file not written");
  });
}

void ReadExportSettings() {
  guarded("ReadExportSettings", [] {
    const FolderItem file = settingsFolder().Child(kFileName);
    if (file.IsNil() || !file.Exists()) return;
    Module1.ExportSettings = AliasRecordToString(readRegularFile(file.NativePath()));
  });
}
