/*
 * Edits the preferences held in Module1 through a window whose controls are filled on opening and
 * copied back on OK. Work that belongs elsewhere, such as writing the file or handling alias
 * records, goes through a set of callbacks that SetHost() installs for all instances. A chosen
 * iPhoto library waits in tempiPhotoAlias until OK, so closing by Cancel leaves Module1 as it was.
 */
#include "shell/SettingsWindow.h"

#include "platform/framework/Basics.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Runtime.h"
#include "shell/Module1.h"

#include <algorithm>

namespace {
// Until SetHost() is called each callback is an empty std::function, and calling one would throw,
// so the handlers test a callback before using it.
SettingsWindow::Host& host() {
  static SettingsWindow::Host theHost;
  return theHost;
}

QString albumNotFoundMessage() {
  const QString cr = Chr(13);
  return "Sorry" + cr + cr + "We could not find the AlbumData.xml file inside the iPhoto Library folder.";
}
} // namespace

void SettingsWindow::SetHost(Host newHost) { host() = std::move(newHost); }

// PushButton1 is the OK button and PushButton2 restores the defaults. The lambdas hold a plain
// pointer to this window, so they must not be called after it is gone.
void SettingsWindow::BindEvents() {
  Bind<PushButton>("PushButton1", [this](PushButton& b) { b.Action = [this] { PushButton1_Action(); }; });
  Bind<PushButton>("PushButton2", [this](PushButton& b) { b.Action = [this] { PushButton2_Action(); }; });
  Bind<PushButton>("CancelButton", [this](PushButton& b) { b.Action = [this] { CancelButton_Action(); }; });
  Bind<EditField>("StillDurationField", [this](EditField& f) {
    f.KeyDown = [this](const QString& key) { return StillDurationField_KeyDown(key); };
  });
  Bind<PushButton>("iPhotoSelectButton", [this](PushButton& b) { b.Action = [this] { iPhotoSelectButton_Action(); }; });
}

// The stored alias is decoded just to show its path. When it is "nil", or its file no longer
// exists, the path field is left alone, and the stored alias itself is not changed.
void SettingsWindow::Event_Open() {
  ShowMovieInfoCheckbox().SetValue(Module1.ShowMovieInfo);
  AutoCheckVersionCheckbox().SetValue(Module1.AutoCheckVersion);
  ExtEditfield().SetText(Module1.ExtensionsString);
  SearchInFoldersCheckbox().SetValue(Module1.CrawlDeep);
  PlayOnRolloverCheckbox().SetValue(Module1.PlayOnRollover);
  StillDurationField().SetText(Str(Module1.SlideshowStillDuration));
  AutoSlideRadioButton().SetValue(Module1.SlideShowIsAuto);
  LoopRadioButton().SetValue(!Module1.SlideShowIsAuto);
  if (Module1.iPhotoAlias != "nil" && host().DecodeAliasRecord) {
    const FolderItem f = host().DecodeAliasRecord(Module1.iPhotoAlias);
    if (!f.IsNil() && f.Exists()) iPhotoPathField().SetText(f.NativePath());
  }
  DragMoveRadiobutton().SetValue(Module1.MoveFilesOnDrag);
  HideControlsCheckbox().SetValue(Module1.HideControlsWindow);
}

// The order is globals, preferences file, then closing. A RuntimeException on the way is reported
// and leaves the window open for another try, but values already copied into Module1 stay there.
void SettingsWindow::PushButton1_Action() {
  try {
    Module1.ShowMovieInfo = ShowMovieInfoCheckbox().Value();
    Module1.AutoCheckVersion = AutoCheckVersionCheckbox().Value();
    Module1.ExtensionsString = ExtEditfield().Text();
    // Runs before the preferences are written, and on each OK with the box ticked, not just when
    // it was newly ticked.
    if (Module1.AutoCheckVersion && host().CheckVersion) host().CheckVersion();
    Module1.SlideShowIsAuto = AutoSlideRadioButton().Value();
    Module1.CrawlDeep = SearchInFoldersCheckbox().Value();
    Module1.PlayOnRollover = PlayOnRolloverCheckbox().Value();
    Module1.MoveFilesOnDrag = DragMoveRadiobutton().Value();
    Module1.HideControlsWindow = HideControlsCheckbox().Value();
    // Pasted text escapes the key filter: whatever number it begins with, never below 0.
    Module1.SlideshowStillDuration = std::max(0, CInt(Val(StillDurationField().Text())));
    // Empty means no library was picked in this window, so the alias already stored is kept.
    if (!tempiPhotoAlias.isEmpty()) Module1.iPhotoAlias = tempiPhotoAlias;
    if (!host().WritePrefs) throw NilObjectException("no browser window to write the preferences");
    host().WritePrefs();
    Close();
  } catch (const RuntimeException&) {
    Runtime::ReportFaultIn("SettingsOK");
  }
}

// Edits still in the controls are dropped, since they are not copied to Module1 on this path.
void SettingsWindow::PushButton2_Action() {
  if (host().RestoreDefaults) host().RestoreDefaults();
  Close();
}

void SettingsWindow::CancelButton_Action() { Close(); }

// "7" is let through, "a" (code 97) beeps and is refused, and backspace (8) and delete (127) pass.
// An empty key counts as code 0 and passes too.
bool SettingsWindow::StillDurationField_KeyDown(const QString& key) {
  if (key.size() == 1 && QStringLiteral("0123456789").contains(key)) return false;
  const int code = key.isEmpty() ? 0 : key.at(0).unicode();
  if (code >= 32 && code != 127) {
    Beep();
    return true;
  }
  // Control keys (backspace, tab, return, the arrows) and forward delete keep the field editable.
  return false;
}

// Looks for AlbumData.xml directly inside the chosen folder and makes an alias record of that
// file, not of the folder.
void SettingsWindow::iPhotoSelectButton_Action() {
  SelectFolderOptions options;
  options.ActionButtonCaption = QStringLiteral("Select");
  options.Title = QStringLiteral("Select iPhoto Library Folder");
  options.Prompt = QStringLiteral("Select iPhoto Library Folder");
  // The first mounted volume.
  options.InitialFolder = FolderItem(QStringLiteral("/"));
  const FolderItem folder = CurrentDialogs().SelectFolder(options);
  // A dialog closed without a choice ends here with no message.
  if (folder.IsNil() || !folder.Exists()) return;
  const FolderItem file = folder.Child(QStringLiteral("AlbumData.xml"));
  if (file.IsNil()) return;
  // A record that could not be made is no choice: OK would store it over a good one.
  const QString record = file.Exists() && host().CreateAliasRecord ? host().CreateAliasRecord(file) : QString();
  // "nil" is the stored marker for no alias, so a record with that text is treated like an empty
  // one.
  if (record.isEmpty() || record == "nil") {
    MsgBox(albumNotFoundMessage());
    return;
  }
  // Record and shown path change together, after every check has passed, so a failed attempt
  // leaves an earlier choice in place.
  tempiPhotoAlias = record;
  iPhotoPathField().SetText(file.NativePath());
}
