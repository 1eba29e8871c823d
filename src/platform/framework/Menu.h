#pragma once

#include <QKeySequence>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QMenuBar;
class QWidget;

// A menu or menu item; a menu is an item with items of its own. A window binds the handlers.
class MenuItem {
public:
  MenuItem(const QString& name, const QString& text, const QKeySequence& shortcut = {});
  virtual ~MenuItem() = default;

  QString Name;
  QString Text;
  QKeySequence Shortcut;
  bool Enabled = true;
  bool Separator = false;
  // The item's key is the focused text field's own (the Edit menu's commands); every other item's key
  // comes to the item before any widget's.
  bool ServedByTextField = false;
  std::function<bool()> Action; // true: handled

  MenuItem& Append(std::unique_ptr<MenuItem> item);
  const std::vector<std::unique_ptr<MenuItem>>& Items() const { return items_; }
  MenuItem* Find(const QString& name);

private:
  std::vector<std::unique_ptr<MenuItem>> items_;
};

// The items a platform may move into its application menu; elsewhere they stay where they are put.
class AppleMenuItem : public MenuItem {
public:
  using MenuItem::MenuItem;
};
class PrefsMenuItem : public MenuItem {
public:
  using MenuItem::MenuItem;
};
// Quits through Runtime::Quit, so every window closes through its Close event.
class QuitMenuItem : public MenuItem {
public:
  QuitMenuItem(const QString& name, const QString& text, const QKeySequence& shortcut = {});
};

// The standard editing commands, on the text field that has the focus; false when none has it.
enum class EditCommand { Undo, Cut, Copy, Paste, Clear };
bool StandardEdit(EditCommand command);

// One menu bar shared by the application and the window that shows it.
class MenuBar {
public:
  MenuItem& Append(std::unique_ptr<MenuItem> menu);
  MenuItem* Find(const QString& name);
  const std::vector<std::unique_ptr<MenuItem>>& Menus() const { return menus_; }
  // Builds the widget that shows this bar in a window. A chosen item goes to the window's handler first
  // (windowHandler returns true when the window has one for it), else to the item's own Action.
  QMenuBar* CreateWidget(QWidget* parent, std::function<bool(MenuItem& item)> windowHandler = {});

private:
  std::vector<std::unique_ptr<MenuItem>> menus_;
};
