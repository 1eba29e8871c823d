/*
 * Turns a folder item into alias record text and resolves such text back to an item; creation
 * answers "nil" for an item that is nil, absent or cannot be aliased, and an empty string after a
 * caught RuntimeException.
 */
#include "browser/MainWindow.h"
#include "platform/desktop/MacAlias.h"
#include "platform/framework/Faults.h"
#include "platform/framework/Runtime.h"

QString MainWindow::CreateAliasRecord(const FolderItem& f) {
  try {
    QString result;
    if (!f.IsNil() && f.Exists()) {
      MacAliasMBS alias;
      if (alias.Create(FolderItem(), f) == 0) result = alias.GetRecord();
    }
    if (result.isEmpty()) result = QStringLiteral("nil");
    return result;
  } catch (const RuntimeException&) {
    Runtime::ReportFaultIn("CreateAliasRecord");
  }
  return QString();
}

FolderItem MainWindow::DecodeAliasRecord(const QString& record) {
  MacAliasMBS alias;
  alias.SetRecord(record);
  return alias.Resolve(FolderItem(), 1);
}
