#pragma once

// A screen of the desktop in pixels; screen 0 is the primary one. Outside the screens, all zero.
struct ScreenInfo {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

ScreenInfo Screen(int index);
