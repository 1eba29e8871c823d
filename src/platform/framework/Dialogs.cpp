#include "platform/framework/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {
QWidget* dialogParent() { return QApplication::activeWindow(); }

class QtDialogs final : public Dialogs {
public:
  void Message(const QString& text) override {
    QMessageBox box(dialogParent());
    box.setTextFormat(Qt::PlainText);
    box.setText(DisplayText(text));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
  }

  bool AskYesNo(const QString& text, bool yesIsDefault) override {
    QMessageBox box(dialogParent());
    box.setTextFormat(Qt::PlainText);
    box.setIcon(QMessageBox::Question);
    box.setText(DisplayText(text));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
  }

  FolderItem SelectFolder(const QString& prompt) override {
    const QString path = QFileDialog::getExistingDirectory(dialogParent(), prompt);
    return path.isEmpty() ? FolderItem() : FolderItem(path);
  }

  FolderItem SaveAs(const QString& prompt, const QString& suggestedName) override {
    const QString path = QFileDialog::getSaveFileName(dialogParent(), prompt, suggestedName);
    return path.isEmpty() ? FolderItem() : FolderItem(path);
  }

  FolderItem OpenFile(const QString& prompt) override {
    const QString path = QFileDialog::getOpenFileName(dialogParent(), prompt);
    return path.isEmpty() ? FolderItem() : FolderItem(path);
  }

  FolderItem SelectFolder(const QString& prompt, const FolderItem& initialFolder, const QString& title) override {
    const QString path =
        QFileDialog::getExistingDirectory(dialogParent(), caption(prompt, title), startPath(initialFolder));
    return path.isEmpty() ? FolderItem() : FolderItem(path);
  }

  FolderItem OpenFile(const QString& prompt, const FolderItem& initialFolder, const QString& title) override {
    const QString path = QFileDialog::getOpenFileName(dialogParent(), caption(prompt, title), startPath(initialFolder));
    return path.isEmpty() ? FolderItem() : FolderItem(path);
  }

private:
  // Qt's file dialogs show one text: the title, or the prompt when there is none.
  static QString caption(const QString& prompt, const QString& title) { return title.isEmpty() ? prompt : title; }
  static QString startPath(const FolderItem& folder) { return folder.IsNil() ? QString() : folder.NativePath(); }
};

std::unique_ptr<Dialogs>& current() {
  static std::unique_ptr<Dialogs> dialogs;
  return dialogs;
}
} // namespace

Dialogs& CurrentDialogs() {
  if (!current()) current() = std::make_unique<QtDialogs>();
  return *current();
}

void InstallDialogs(std::unique_ptr<Dialogs> dialogs) { current() = std::move(dialogs); }

QString DisplayText(const QString& text) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QChar('\r'), QChar('\n'));
  return shown;
}

void MsgBox(const QString& text) { CurrentDialogs().Message(text); }
