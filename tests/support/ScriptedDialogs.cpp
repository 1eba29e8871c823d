#include "support/ScriptedDialogs.h"

namespace {
ScriptedDialogs* installed = nullptr;
}

ScriptedDialogs& ScriptedDialogs::Install() {
  auto dialogs = std::make_unique<ScriptedDialogs>();
  installed = dialogs.get();
  InstallDialogs(std::move(dialogs));
  return *installed;
}

ScriptedDialogs& ScriptedDialogs::Current() { return installed ? *installed : Install(); }

void ScriptedDialogs::Message(const QString& text) {
  Messages.append(text);
  if (WhileMessageShown) WhileMessageShown(text);
}

bool ScriptedDialogs::AskYesNo(const QString& text, bool yesIsDefault) {
  Questions.append(text);
  if (Answers.empty()) return yesIsDefault;
  const bool answer = Answers.front();
  Answers.pop_front();
  return answer;
}

FolderItem ScriptedDialogs::nextFile(const QString& prompt) {
  Prompts.append(prompt);
  if (Files.empty()) return FolderItem();
  FolderItem file = Files.front();
  Files.pop_front();
  return file;
}

FolderItem ScriptedDialogs::SelectFolder(const QString& prompt) { return nextFile(prompt); }
FolderItem ScriptedDialogs::SaveAs(const QString& prompt, const QString&) { return nextFile(prompt); }
FolderItem ScriptedDialogs::OpenFile(const QString& prompt) { return nextFile(prompt); }
