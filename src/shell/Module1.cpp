/*
 * Helpers for numbered file names and for revealing a file, beside the one shared Module1 object.
 */
#include "shell/Module1.h"

#include "platform/desktop/FileManager.h"
#include "platform/framework/Faults.h"

ModuleState Module1;

QString ModuleState::IncrementFileName(const QString& name, int n) {
  const QStringList fields = name.split('.');
  // "clip" with 2 gives "clip-2"; "a.b.mov" gives "a.b-2.mov", since only the last field counts as
  // the extension.
  if (fields.size() < 2) return name + "-" + QString::number(n);
  QString joined;
  for (int i = 0; i < fields.size() - 1; ++i)
    joined += fields[i] + ".";
  joined.chop(1);
  return joined + "-" + QString::number(n) + "." + fields.last();
}

void ModuleState::ShowFolderitem(const FolderItem& f) {
  if (f.IsNil() || f.Parent().IsNil()) throw NilObjectException("ShowFolderitem: no file or no parent folder");
  RevealInFileManager(f);
}
