#pragma once

#include "platform/framework/Dialogs.h"

#include <QStringList>
#include <deque>
#include <functional>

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
  std::deque<bool> Answers;
  std::deque<FolderItem> Files;
  // Runs while a message box is up, as a user acting behind a modal message would.
  std::function<void(const QString&)> WhileMessageShown;

  void Message(const QString& text) override;
  bool AskYesNo(const QString& text, bool yesIsDefault) override;
  FolderItem SelectFolder(const QString& prompt) override;
  FolderItem SaveAs(const QString& prompt, const QString& suggestedName) override;
  FolderItem OpenFile(const QString& prompt) override;

private:
  FolderItem nextFile(const QString& prompt);
};
