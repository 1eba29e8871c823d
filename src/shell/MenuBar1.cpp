/*
 * Builds the menu bar in code and owns its single instance. The constructor runs the three
 * Untitled methods in the order the menus appear, and each appends its menu before adding items,
 * because addItem looks the menu up by name. The Edit items get their Action here; the others are
 * made without one.
 */
#include "shell/MenuBar1.h"

namespace {
// Returns a reference to the owning pointer, so Instance can fill it and Release can empty it.
// After Release, Existing answers null and Instance would build a new bar.
std::unique_ptr<MenuBar1>& instance() {
  static std::unique_ptr<MenuBar1> bar;
  return bar;
}

// Item selects the MenuItem subclass to create; the caller receives it as a plain MenuItem.
template <class Item = MenuItem>
std::unique_ptr<MenuItem> item(const QString& name, const QString& text, const QString& shortcut = {}) {
  auto made = std::make_unique<Item>(name, text);
  made->Enabled = true;
  made->Separator = text == "-";
  // PortableText reads the shortcut the same way in every interface language.
  if (!shortcut.isEmpty()) made->Shortcut = QKeySequence(shortcut, QKeySequence::PortableText);
  return made;
}

std::unique_ptr<MenuItem> editItem(const QString& name, const QString& text, EditCommand command,
                                   const QString& shortcut = {}) {
  auto made = item(name, text, shortcut);
  made->ServedByTextField = true;
  // The command is captured by value, as the lambda outlives this call.
  made->Action = [command] { return StandardEdit(command); };
  return made;
}
} // namespace

MenuBar1& MenuBar1::Instance() {
  // The constructor is private, so std::make_unique could not reach it.
  if (!instance()) instance().reset(new MenuBar1());
  return *instance();
}

MenuBar1* MenuBar1::Existing() { return instance().get(); }

void MenuBar1::Release() { instance().reset(); }

MenuBar1::MenuBar1() {
  Untitled1();
  Untitled2();
  Untitled3();
}

void MenuBar1::addItem(const QString& menu, std::unique_ptr<MenuItem> made) {
  MenuItem* found = Find(menu);
  // With an unknown menu name the item is destroyed on return and no error is raised.
  if (found) found->Append(std::move(made));
}

// Ctrl stands for the Command key; About stays in Help and Preferences and Quit in File.
void MenuBar1::Untitled1() {
  Append(item("FileMenu", "&File"));
  addItem("FileMenu", item("FileLoadMovies", "Load Movies...", "Ctrl+O"));
  addItem("FileMenu", item("UntitledMenu3", "-"));
  addItem("FileMenu", item("FileAddtoFavorites", "Add to Favorites", "Ctrl+D"));
  addItem("FileMenu", item("FileDeleteFavorite", "Delete Favorite"));
  addItem("FileMenu", item("UntitledMenu2", "-"));
  addItem("FileMenu", item("FileNextPage", "Next Page", "Ctrl+]"));
  addItem("FileMenu", item("FileLastPage", "Last Page", "Ctrl+["));
  addItem("FileMenu", item("UntitledMenu1", "-"));
  addItem("FileMenu", item("FileHideMovieInfo", "Hide Movie Info", "Ctrl+U"));
  addItem("FileMenu", item("FileShowMovieInfo", "Show Movie Info", "Ctrl+I"));
  addItem("FileMenu", item("UntitledItem", "-"));
  addItem("FileMenu", item<PrefsMenuItem>("FilePreferences", "Preferences"));
  // Quit comes last, on its own, as in every desktop program here.
  addItem("FileMenu", item("UntitledMenu4", "-"));
  addItem("FileMenu", item<QuitMenuItem>("FileQuit", "Quit", "Ctrl+Q"));
}

void MenuBar1::Untitled2() {
  Append(item("EditMenu", "&Edit"));
  addItem("EditMenu", editItem("EditUndo", "Undo", EditCommand::Undo, "Ctrl+Z"));
  addItem("EditMenu", item("UntitledMenu0", "-"));
  addItem("EditMenu", editItem("EditCut", "Cut", EditCommand::Cut, "Ctrl+X"));
  addItem("EditMenu", editItem("EditCopy", "Copy", EditCommand::Copy, "Ctrl+C"));
  addItem("EditMenu", editItem("EditPaste", "Paste", EditCommand::Paste, "Ctrl+V"));
  addItem("EditMenu", editItem("EditClear", "Clear", EditCommand::Clear));
}

void MenuBar1::Untitled3() {
  Append(item("HelpMenu", "Help"));
  addItem("HelpMenu", item("HelpOpenReadMe", "Open Read Me..."));
  addItem("HelpMenu", item<AppleMenuItem>("AppleAboutKavindo", QString::fromUtf8("About Kavindo™…")));
}
