#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/GroupBox.h"
#include "platform/framework/PushButton.h"
#include "platform/framework/RadioButton.h"
#include "platform/framework/Window.h"

#include <functional>

// The settings that the preferences file keeps, edited in a window of their own. Nothing leaves the
// window before OK.
class SettingsWindow : public WindowOf<SettingsWindow> {
public:
  static QString ClassName() { return QStringLiteral("SettingsWindow"); }

  // What the window asks of the browser window, which owns the preferences file and the alias records.
  struct Host {
    std::function<void()> WritePrefs;
    std::function<void()> RestoreDefaults;
    std::function<void()> CheckVersion;
    std::function<QString(const FolderItem&)> CreateAliasRecord;
    std::function<FolderItem(const QString&)> DecodeAliasRecord;
  };
  static void SetHost(Host host);

  // The alias record of a library file chosen here; empty until one is. Only OK passes it on.
  QString tempiPhotoAlias;

  GroupBox& GroupBox1() const { return Ctl<GroupBox>("GroupBox1"); }
  RadioButton& AutoSlideRadioButton() const { return Ctl<RadioButton>("AutoSlideRadioButton"); }
  RadioButton& LoopRadioButton() const { return Ctl<RadioButton>("LoopRadioButton"); }
  CheckBox& HideControlsCheckbox() const { return Ctl<CheckBox>("HideControlsCheckbox"); }
  Label& StaticText1() const { return Ctl<Label>("StaticText1"); }
  EditField& StillDurationField() const { return Ctl<EditField>("StillDurationField"); }
  GroupBox& GroupBox2() const { return Ctl<GroupBox>("GroupBox2"); }
  CheckBox& ShowMovieInfoCheckbox() const { return Ctl<CheckBox>("ShowMovieInfoCheckbox"); }
  CheckBox& PlayOnRolloverCheckbox() const { return Ctl<CheckBox>("PlayOnRolloverCheckbox"); }
  CheckBox& SearchInFoldersCheckbox() const { return Ctl<CheckBox>("SearchInFoldersCheckbox"); }
  GroupBox& GroupBox5() const { return Ctl<GroupBox>("GroupBox5"); }
  RadioButton& DragCopyRadiobutton() const { return Ctl<RadioButton>("DragCopyRadiobutton"); }
  RadioButton& DragMoveRadiobutton() const { return Ctl<RadioButton>("DragMoveRadiobutton"); }
  GroupBox& GroupBox4() const { return Ctl<GroupBox>("GroupBox4"); }
  EditField& ExtEditfield() const { return Ctl<EditField>("ExtEditfield"); }
  GroupBox& GroupBox6() const { return Ctl<GroupBox>("GroupBox6"); }
  EditField& iPhotoPathField() const { return Ctl<EditField>("iPhotoPathField"); }
  PushButton& iPhotoSelectButton() const { return Ctl<PushButton>("iPhotoSelectButton"); }
  GroupBox& GroupBox3() const { return Ctl<GroupBox>("GroupBox3"); }
  CheckBox& AutoCheckVersionCheckbox() const { return Ctl<CheckBox>("AutoCheckVersionCheckbox"); }
  PushButton& PushButton2() const { return Ctl<PushButton>("PushButton2"); }
  PushButton& CancelButton() const { return Ctl<PushButton>("CancelButton"); }
  PushButton& PushButton1() const { return Ctl<PushButton>("PushButton1"); }

  void Event_Open() override;
  void PushButton1_Action();
  void PushButton2_Action();
  void CancelButton_Action();
  // True refuses the key.
  bool StillDurationField_KeyDown(const QString& key);
  void iPhotoSelectButton_Action();

protected:
  void BindEvents() override;

private:
  friend class WindowOf<SettingsWindow>;
  SettingsWindow() = default;
};
