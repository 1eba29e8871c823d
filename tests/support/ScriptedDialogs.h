#pragma once

#include "platform/framework/Dialogs.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

// Dialogs that record every text shown and answer from a script; without a scripted answer a question
// takes its default button and a file dialog is cancelled.
class ScriptedDialogs : public Dialogs {
public:
  // Installs a fresh set and returns it; the framework owns it.
  static ScriptedDialogs& Install();
  static ScriptedDialogs& Current();

  QStringList Messages;  // message boxes, in order
  QStringList Questions; // yes/no questions, in order
  QStringList Prompts;   // file and folder dialogs, in order
  // For each of Prompts: the dialog's kind ("SelectFolder", "OpenFile", "SaveAs"), title and initial
  // folder ("" when none was given).
  QStringList DialogKinds;
  QStringList Titles;
  QStringList InitialFolders;
  std::deque<bool> Answers;
  std::deque<FolderItem> Files;
  std::vector<SelectFolderOptions> FolderOptions; // every select-folder dialog's options, in order
  std::vector<SaveAsOptions> SaveOptions;         // every save dialog's options, in order
  // Runs while a message box is up, as a user acting behind a modal message would.
  std::function<void(const QString&)> WhileMessageShown;

  void Message(const QString& text) override;
  bool AskYesNo(const QString& text, bool yesIsDefault) override;
  FolderItem SelectFolder(const QString& prompt) override;
  FolderItem SelectFolder(const SelectFolderOptions& options) override;
  FolderItem SaveAs(const QString& prompt, const QString& suggestedName) override;
  FolderItem SaveAs(const SaveAsOptions& options) override;
  FolderItem OpenFile(const QString& prompt) override;
  FolderItem SelectFolder(const QString& prompt, const FolderItem& initialFolder, const QString& title) override;
  FolderItem OpenFile(const QString& prompt, const FolderItem& initialFolder, const QString& title) override;

private:
  FolderItem nextFile(const QString& prompt);
  FolderItem nextFile(const QString& kind, const QString& prompt, const FolderItem& initialFolder,
                      const QString& title);
};
