/*
 * Lists the player's keys beside their effects, and stores the check box's state in Module1 when
 * the window is dismissed with its button or Return.
 */
#include "playback/ControlsWindow.h"

#include "platform/framework/Basics.h"
#include "shell/Module1.h"

namespace {
const char* const Keys[][2] = {
    {"ESC", "Close"},
    {"", ""},
    {"SpaceBar", "Pause/Play"},
    {"Next Arrow", "Next Movie"},
    {"Last Arrow", "Last Movie"},
    {"Up Arrow", "Restart Movie"},
    {"", ""},
    {"C", "Rewind"},
    {"V", "Fast Forward"},
    {"B", "Fast Fast Forward"},
    {"N", "Last Frame"},
    {"M", "Next Frame"},
    {"", ""},
    {"I", "Info Display"},
};
} // namespace

void ControlsWindow::BindEvents() {
  Bind<PushButton>("PushButton1", [this](PushButton& b) { b.Action = [this] { PushButton1_Action(); }; });
}

void ControlsWindow::Event_Open() {
  ColumnListBox& list = ListBox1();
  for (const auto& row : Keys) {
    list.AddRow(QString::fromLatin1(row[0]));
    // AddRow fills the first column, so the second is set on the row just added, the last one. An
    // empty pair makes a spacer row.
    list.SetCell(list.ListCount() - 1, 1, QString::fromLatin1(row[1]));
  }
}

// The framework presses no default button by itself in a window like this one.
bool ControlsWindow::Event_KeyDown(const QString& key) {
  if (key != Chr(13)) return false;
  // Return goes through the button, so the check box is stored either way.
  PushButton1().Push();
  return true;
}

void ControlsWindow::PushButton1_Action() {
  Module1.HideControlsWindow = CheckBox1().Value();
  Close();
}
