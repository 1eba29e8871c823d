#pragma once

#include "platform/framework/FolderItem.h"
#include "platform/framework/Window.h"

#include <QString>
#include <memory>
#include <optional>

// What a select-folder dialog shows besides its prompt; empty texts and a nil folder leave the defaults.
struct SelectFolderOptions {
  QString Prompt;
  QString Title;
  QString ActionButtonCaption;
  FolderItem InitialFolder;
};

// What a save dialog shows besides its prompt and suggested name; empty texts and a nil folder leave the
// defaults. The dialog never asks to replace a file: the caller refuses taken names itself.
struct SaveAsOptions {
  QString Prompt;
  QString SuggestedName;
  QString Title;
  QString ActionButtonCaption;
  FolderItem InitialFolder;
};

class QWidget;

// The window a dialog comes up over (the active one), kept while the dialog runs: deleting it would take
// the dialog along from under its own event loop. None when the active window is already closed.
class DialogParent {
public:
  DialogParent();
  DialogParent(const DialogParent&) = delete;
  DialogParent& operator=(const DialogParent&) = delete;
  QWidget* Widget() const { return widget_; }

private:
  QWidget* widget_;
  std::optional<Window::BusyScope> kept_;
};

// The one seam through which the program shows message boxes and asks for files. The real dialogs are
// Qt's; tests install a scripted set that records every text and answers as told.
class Dialogs {
public:
  virtual ~Dialogs() = default;
  virtual void Message(const QString& text) = 0;
  // Yes or No; the default button answers Return.
  virtual bool AskYesNo(const QString& text, bool yesIsDefault) = 0;
  virtual FolderItem SelectFolder(const QString& prompt) = 0;
  // By default the prompt alone is shown.
  virtual FolderItem SelectFolder(const SelectFolderOptions& options) { return SelectFolder(options.Prompt); }
  virtual FolderItem SaveAs(const QString& prompt, const QString& suggestedName) = 0;
  // By default the prompt and the suggested name alone are shown.
  virtual FolderItem SaveAs(const SaveAsOptions& options) { return SaveAs(options.Prompt, options.SuggestedName); }
  virtual FolderItem OpenFile(const QString& prompt) = 0;
  // The same dialogs starting in a given folder (nil: wherever the system starts) with a title of their own.
  virtual FolderItem SelectFolder(const QString& prompt, const FolderItem& initialFolder, const QString& title) = 0;
  virtual FolderItem OpenFile(const QString& prompt, const FolderItem& initialFolder, const QString& title) = 0;
};

Dialogs& CurrentDialogs();
// Replaces the dialogs in use; null puts the real ones back.
void InstallDialogs(std::unique_ptr<Dialogs> dialogs);

// A message's carriage returns become line breaks where it is shown.
QString DisplayText(const QString& text);

void MsgBox(const QString& text);
