#include "shell/Module1.h"

#include "platform/desktop/FileManager.h"
#include "platform/framework/Basics.h"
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

bool ModuleState::ExtensionGood(const QString& name) {
  // The words are split once for each exclusion list, not once for every file.
  static QString splitFrom;
  static QStringList words;
  if (words.isEmpty() || splitFrom != Module1.ExtensionsString) {
    splitFrom = Module1.ExtensionsString;
    words = splitFrom.split(' ', Qt::SkipEmptyParts); // double or trailing blanks exclude nothing
  }
  const int dot = name.lastIndexOf('.');
  const QStringView extension = dot < 0 ? QStringView(name) : QStringView(name).mid(dot + 1);
  for (const QString& word : words) {
    const QStringView undotted = word.startsWith('.') ? QStringView(word).mid(1) : QStringView(word);
    // "AVI" and ".AVI" both exclude clip.avi; a word ".." excludes a name ending in "." alone.
    if (extension.compare(QStringView(word), Qt::CaseInsensitive) == 0 ||
        (word.startsWith('.') && extension.compare(undotted, Qt::CaseInsensitive) == 0))
      return false;
    YieldToEventLoop();
  }
  return true;
}
