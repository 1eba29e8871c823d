#include "platform/framework/Dialogs.h"

#include "platform/framework/Window.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {
// A box comes up with the pointer shown, also over a window that hides it.
class ShownCursor {
public:
  // Qt keeps override cursors on a stack, so each push here needs exactly one pop in the
  // destructor. A copy would pop twice, which is why copying is deleted.
  ShownCursor() { QGuiApplication::setOverrideCursor(Qt::ArrowCursor); }
  ~ShownCursor() { QGuiApplication::restoreOverrideCursor(); }
  ShownCursor(const ShownCursor&) = delete;
  ShownCursor& operator=(const ShownCursor&) = delete;
};

// What both kinds of options set: the title (the prompt when there is none), the prompt above the name
// unless the title says it already, the action button's caption and the folder shown first.
template <class Options> void applyOptions(QFileDialog& dialog, const Options& options) {
  dialog.setWindowTitle(options.Title.isEmpty() ? options.Prompt : options.Title);
  dialog.setWindowModality(Qt::ApplicationModal);
  if (!options.Prompt.isEmpty() && options.Prompt != dialog.windowTitle())
    dialog.setLabelText(QFileDialog::FileName, options.Prompt);
  if (!options.ActionButtonCaption.isEmpty()) dialog.setLabelText(QFileDialog::Accept, options.ActionButtonCaption);
  if (!options.InitialFolder.IsNil()) dialog.setDirectory(options.InitialFolder.NativePath());
}

// What the user chose; nil when the dialog was cancelled.
FolderItem chosenItem(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return FolderItem();
  return FolderItem(dialog.selectedFiles().constFirst());
}

class QtDialogs final : public Dialogs {
public:
  void Message(const QString& text) override {
    const DialogParent parent;
    QMessageBox box(parent.Widget());
    box.setTextFormat(Qt::PlainText);
    box.setText(DisplayText(text));
    box.setStandardButtons(QMessageBox::Ok);
    ShownCursor cursor;
    box.exec();
  }

  bool AskYesNo(const QString& text, bool yesIsDefault) override {
    const DialogParent parent;
    QMessageBox box(parent.Widget());
    box.setTextFormat(Qt::PlainText);
    box.setIcon(QMessageBox::Question);
    box.setText(DisplayText(text));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
    ShownCursor cursor;
    return box.exec() == QMessageBox::Yes;
  }

  FolderItem SelectFolder(const QString& prompt) override {
    const DialogParent parent;
    const QString path = QFileDialog::getExistingDirectory(parent.Widget(), prompt);
    return path.isEmpty() ? FolderItem() : FolderItem(path);
  }

  FolderItem SelectFolder(const SelectFolderOptions& options) override {
    const DialogParent parent;
    QFileDialog dialog(parent.Widget());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    applyOptions(dialog, options);
    return chosenItem(dialog);
  }

  FolderItem SaveAs(const QString& prompt, const QString& suggestedName) override {
    const DialogParent parent;
    const QString path = QFileDialog::getSaveFileName(parent.Widget(), prompt, suggestedName, QString(), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    return path.isEmpty() ? FolderItem() : FolderItem(path);
  }

  FolderItem SaveAs(const SaveAsOptions& options) override {
    const DialogParent parent;
    QFileDialog dialog(parent.Widget());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    applyOptions(dialog, options);
    dialog.selectFile(options.SuggestedName);
    return chosenItem(dialog);
  }

  FolderItem OpenFile(const QString& prompt) override {
    const DialogParent parent;
    const QString path = QFileDialog::getOpenFileName(parent.Widget(), prompt);
    return path.isEmpty() ? FolderItem() : FolderItem(path);
  }

  FolderItem SelectFolder(const QString& prompt, const FolderItem& initialFolder, const QString& title) override {
    const DialogParent parent;
    const QString path =
        QFileDialog::getExistingDirectory(parent.Widget(), caption(prompt, title), startPath(initialFolder));
    return path.isEmpty() ? FolderItem() : FolderItem(path);
  }

  FolderItem OpenFile(const QString& prompt, const FolderItem& initialFolder, const QString& title) override {
    const DialogParent parent;
    const QString path =
        QFileDialog::getOpenFileName(parent.Widget(), caption(prompt, title), startPath(initialFolder));
    return path.isEmpty() ? FolderItem() : FolderItem(path);
  }

private:
  // Qt's file dialogs show one text: the title, or the prompt when there is none.
  static QString caption(const QString& prompt, const QString& title) { return title.isEmpty() ? prompt : title; }
  // An empty path leaves the starting folder to Qt, and NativePath is not called on a nil folder.
  static QString startPath(const FolderItem& folder) { return folder.IsNil() ? QString() : folder.NativePath(); }
};

// Returns the pointer itself by reference, so that one function serves both for reading the
// installed set and for replacing it.
std::unique_ptr<Dialogs>& current() {
  static std::unique_ptr<Dialogs> dialogs;
  return dialogs;
}
} // namespace

DialogParent::DialogParent() : widget_(QApplication::activeWindow()) {
  Window* window = Window::FromWidget(widget_);
  // A window closed but not yet deleted may still be the active one: a dialog over it would go with it.
  if (window && window->IsClosed())
    widget_ = nullptr;
  else if (window)
    kept_.emplace(*window);
}

Dialogs& CurrentDialogs() {
  // The Qt set is built on first use, and again after null has been installed.
  if (!current()) current() = std::make_unique<QtDialogs>();
  return *current();
}

// Takes ownership and destroys the previous set, so a reference obtained earlier from
// CurrentDialogs must not be used afterwards.
void InstallDialogs(std::unique_ptr<Dialogs> dialogs) { current() = std::move(dialogs); }

QString DisplayText(const QString& text) {
  QString shown = text;
  // Pairs go first; replacing single carriage returns first would turn "\r\n" into two line
  // breaks.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QChar('\r'), QChar('\n'));
  return shown;
}

void MsgBox(const QString& text) { CurrentDialogs().Message(text); }
