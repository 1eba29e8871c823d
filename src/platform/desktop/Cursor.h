#pragma once

// The desktop's double-click time, in ticks (1/60 s).
int GetDoubleClickIntervalMBS();

// Hide and show the mouse cursor over the program's windows. Not counted: one Show undoes any
// number of Hides, and repeating either changes nothing.
void HideCursorMBS();
void ShowCursorMBS();
bool CursorHiddenMBS();
