#include "browser/MainWindow.h"
#include "platform/desktop/MacAlias.h"
#include "platform/framework/Dialogs.h"

QString MainWindow::CreateAliasRecord(const FolderItem& f) {
  try {
    QString result;
    if (!f.IsNil() && f.Exists()) {
      MacAliasMBS alias;
      if (alias.Create(FolderItem(), f) == 0) result = alias.GetRecord();
    }
    if (result.isEmpty()) result = QStringLiteral("nil");
    return result;
  } catch (const NilObjectException&) {
    MsgBox("NilObject in CreateAliasRecord");
  } catch (const OutOfBoundsException&) {
    MsgBox("OutOfBounds in CreateAliasRecord");
  }
  return QString();
}

FolderItem MainWindow::DecodeAliasRecord(const QString& record) {
  MacAliasMBS alias;
  alias.SetRecord(record);
  return alias.Resolve(FolderItem(), 1);
}
