#pragma once

#include "platform/framework/Menu.h"

// The one menu bar, File, Edit and Help, shared by the application and the browser window. Items are
// found by name; the browser window binds its handlers to them.
class MenuBar1 : public MenuBar {
public:
  // Builds the bar on the first call.
  static MenuBar1& Instance();
  static MenuBar1* Existing();
  // Drops the instance once the event loop has ended.
  static void Release();

private:
  MenuBar1();
  void Untitled1();
  void Untitled2();
  void Untitled3();
  void addItem(const QString& menu, std::unique_ptr<MenuItem> item);
};
