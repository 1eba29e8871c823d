#pragma once

#include <QString>

class QKeyEvent;

// The keyboard's state, by the Mac keyboard's virtual key codes the program uses: 8 C, 9 V, 11 B,
// 36 Return, 49 space, 53 Escape, 123 left, 124 right, 125 down, 126 up arrow.
namespace Keyboard {
// Whether that key is held now.
bool AsyncKeyDown(int code);
// Whether Control, the desktop's command key, is held now.
bool AsyncCommandKey();
// Watches the application's key events; every window calls it, later calls do nothing. A modal window
// coming up and the focus moving to another window (or away from the application) let every key go.
void Install();
// Forgets every held key, as when the application loses the focus.
void ReleaseAll();
} // namespace Keyboard

// The text a KeyDown handler receives: Return 13, Backspace 8, Delete 127, Escape 27, Tab 9, the arrows
// 28 to 31, else the key's own text; with letterWithControl, the letter itself for a letter typed with
// Control (whose text is a control character: Ctrl+W gives 0x17).
QString KeyEventText(QKeyEvent* event, bool letterWithControl = false);
