/*
 * Each dialog call is recorded and then answered from the front of a queue. All file and folder
 * dialogs pass through the longer nextFile, which logs kind, title and folder and leaves the
 * prompt and the answer to the shorter one. A test fills Answers and Files before it triggers the
 * dialogs, in the order they will appear.
 */
#include "support/ScriptedDialogs.h"

namespace {
ScriptedDialogs* installed = nullptr;
}

ScriptedDialogs& ScriptedDialogs::Install() {
  // The pointer is taken before ownership moves to the framework. It stays the way to reach the
  // set until the next Install.
  auto dialogs = std::make_unique<ScriptedDialogs>();
  installed = dialogs.get();
  InstallDialogs(std::move(dialogs));
  return *installed;
}

ScriptedDialogs& ScriptedDialogs::Current() { return installed ? *installed : Install(); }

void ScriptedDialogs::Message(const QString& text) {
  Messages.append(text);
  // The text is recorded first, so the callback already finds it in Messages.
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
  // A nil item stands for a cancelled dialog.
  if (Files.empty()) return FolderItem();
  FolderItem file = Files.front();
  Files.pop_front();
  return file;
}

FolderItem ScriptedDialogs::nextFile(const QString& kind, const QString& prompt, const FolderItem& initialFolder,
                                     const QString& title) {
  // One entry goes into each list per dialog, so the same index in DialogKinds, Titles,
  // InitialFolders and Prompts describes the same dialog.
  DialogKinds.append(kind);
  Titles.append(title);
  InitialFolders.append(initialFolder.IsNil() ? QString() : initialFolder.NativePath());
  return nextFile(prompt);
}

FolderItem ScriptedDialogs::SelectFolder(const QString& prompt) {
  return nextFile("SelectFolder", prompt, FolderItem(), QString());
}
FolderItem ScriptedDialogs::SaveAs(const QString& prompt, const QString&) {
  return nextFile("SaveAs", prompt, FolderItem(), QString());
}
FolderItem ScriptedDialogs::OpenFile(const QString& prompt) {
  return nextFile("OpenFile", prompt, FolderItem(), QString());
}
FolderItem ScriptedDialogs::SelectFolder(const QString& prompt, const FolderItem& initialFolder, const QString& title) {
  return nextFile("SelectFolder", prompt, initialFolder, title);
}
FolderItem ScriptedDialogs::OpenFile(const QString& prompt, const FolderItem& initialFolder, const QString& title) {
  return nextFile("OpenFile", prompt, initialFolder, title);
}
FolderItem ScriptedDialogs::SelectFolder(const SelectFolderOptions& options) {
  FolderOptions.push_back(options);
  return nextFile("SelectFolder", options.Prompt, options.InitialFolder, options.Title);
}
FolderItem ScriptedDialogs::SaveAs(const SaveAsOptions& options) {
  SaveOptions.push_back(options);
  return nextFile("SaveAs", options.Prompt, options.InitialFolder, options.Title);
}
