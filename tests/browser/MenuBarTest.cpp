/*
 * Compares the shared menu bar with a table of expected menus, then triggers the actions the
 * browser window shows for it. The shared bar holds the item definitions, while the window shows
 * its own actions under the same names; a triggered action goes to the window's handler if there
 * is one and otherwise to the shared item's action. The later tests follow real effects of this
 * path: the settings window opening, preferences saved on quitting, and edits in the focused text
 * field.
 */
#include "browser/MainWindow.h"
#include "platform/framework/App.h"
#include "shell/MenuBar1.h"
#include "shell/Module1.h"
#include "shell/SettingsWindow.h"
#include "support/EventLoop.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {
enum Kind { Plain, About, Prefs, Quit };

// The item's class decides its kind, whatever its name or text says. An item of none of the three
// special classes counts as Plain.
Kind kindOf(const MenuItem& item) {
  if (dynamic_cast<const AppleMenuItem*>(&item)) return About;
  if (dynamic_cast<const PrefsMenuItem*>(&item)) return Prefs;
  if (dynamic_cast<const QuitMenuItem*>(&item)) return Quit;
  return Plain;
}

// One expected menu item. A text of a single hyphen stands for a separator, and an empty shortcut
// for no shortcut.
struct Row {
  const char* name;
  Kind kind;
  const char* text;
  const char* shortcut;
};

// Searches the bar that the window itself shows, at any depth, since those are the actions a user
// triggers. Gives null when no action has that name.
QAction* actionNamed(QMainWindow* window, const QString& name) {
  for (QAction* action : window->menuWidget()->findChildren<QAction*>())
    if (action->objectName() == name) return action;
  return nullptr;
}
} // namespace

TEST(MenuBar1, HoldsTheThreeMenusInOrder) {
  const std::vector<std::pair<std::pair<const char*, const char*>, std::vector<Row>>> tree = {
      {{"FileMenu", "&File"},
       {{"FileLoadMovies", Plain, "Load Movies...", "Ctrl+O"},
        {"UntitledMenu3", Plain, "-", ""},
        {"FileAddtoFavorites", Plain, "Add to Favorites", "Ctrl+D"},
        {"FileDeleteFavorite", Plain, "Delete Favorite", ""},
        {"UntitledMenu2", Plain, "-", ""},
        {"FileNextPage", Plain, "Next Page", "Ctrl+]"},
        {"FileLastPage", Plain, "Last Page", "Ctrl+["},
        {"UntitledMenu1", Plain, "-", ""},
        {"FileHideMovieInfo", Plain, "Hide Movie Info", "Ctrl+U"},
        {"FileShowMovieInfo", Plain, "Show Movie Info", "Ctrl+I"},
        {"UntitledItem", Plain, "-", ""},
        {"FilePreferences", Prefs, "Preferences", ""},
        {"UntitledMenu4", Plain, "-", ""},
        {"FileQuit", Quit, "Quit", "Ctrl+Q"}}},
      {{"EditMenu", "&Edit"},
       {{"EditUndo", Plain, "Undo", "Ctrl+Z"},
        {"UntitledMenu0", Plain, "-", ""},
        {"EditCut", Plain, "Cut", "Ctrl+X"},
        {"EditCopy", Plain, "Copy", "Ctrl+C"},
        {"EditPaste", Plain, "Paste", "Ctrl+V"},
        {"EditClear", Plain, "Clear", ""}}},
      {{"HelpMenu", "Help"},
       {{"HelpOpenReadMe", Plain, "Open Read Me...", ""}, {"AppleAboutKavindo", About, "About Kavindo™…", ""}}}};

  MenuBar1& bar = MenuBar1::Instance();
  ASSERT_EQ(bar.Menus().size(), tree.size());
  int separators = 0;
  for (size_t m = 0; m < tree.size(); ++m) {
    const MenuItem& menu = *bar.Menus()[m];
    EXPECT_EQ(menu.Name, tree[m].first.first);
    EXPECT_EQ(menu.Text, tree[m].first.second);
    EXPECT_TRUE(menu.Shortcut.isEmpty());
    // Asserted, not just expected, because the loop below indexes the expected rows by the real
    // item count.
    ASSERT_EQ(menu.Items().size(), tree[m].second.size()) << menu.Name.toStdString();
    for (size_t i = 0; i < menu.Items().size(); ++i) {
      const MenuItem& item = *menu.Items()[i];
      const Row& row = tree[m].second[i];
      EXPECT_EQ(item.Name, row.name);
      EXPECT_EQ(kindOf(item), row.kind) << row.name;
      EXPECT_EQ(item.Text, QString::fromUtf8(row.text)) << row.name;
      // Portable text reads Ctrl+O the same way on each platform; an empty string gives an empty
      // sequence, which matches an item without a shortcut.
      EXPECT_EQ(item.Shortcut, QKeySequence(row.shortcut, QKeySequence::PortableText)) << row.name;
      EXPECT_EQ(item.Separator, QString(row.text) == "-") << row.name;
      EXPECT_TRUE(item.Enabled) << row.name;
      EXPECT_TRUE(item.Items().empty());
      EXPECT_EQ(bar.Find(row.name), &item) << "found by name";
      separators += item.Separator;
    }
  }
  // Five in the File menu and one in the Edit menu; each true Separator flag added 1.
  EXPECT_EQ(separators, 6);
}

TEST(MenuBar1, OneInstanceServesTheApplicationAndTheBrowserWindow) {
  EXPECT_EQ(App().menuBar, &MenuBar1::Instance());
  EXPECT_EQ(&MenuBar1::Instance(), MenuBar1::Existing());
  MainWindow& w = MainWindow::Instance();
  ASSERT_NE(w.Native()->menuWidget(), nullptr);
  for (const char* name :
       {"FileLoadMovies", "FileQuit", "FilePreferences", "EditPaste", "HelpOpenReadMe", "AppleAboutKavindo"}) {
    QAction* action = actionNamed(w.Native(), name);
    ASSERT_NE(action, nullptr) << name;
    EXPECT_TRUE(action->isEnabled()) << "every item is enabled in every state";
  }
  EXPECT_EQ(actionNamed(w.Native(), "FileNextPage")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_BracketRight));

  // The window's own handler answers its item; an item the window does not handle keeps the shared
  // bar's action.
  bool ran = false;
  // The window has its own handler for this item, so an action put on the shared bar must not run.
  // EditClear below has none in the window and must reach the shared action.
  MenuBar1::Instance().Find("FileNextPage")->Action = [&] { return ran = true; };
  actionNamed(w.Native(), "FileNextPage")->trigger();
  EXPECT_FALSE(ran);
  MenuBar1::Instance().Find("FileNextPage")->Action = nullptr;
  MenuBar1::Instance().Find("EditClear")->Action = [&] { return ran = true; };
  actionNamed(w.Native(), "EditClear")->trigger();
  EXPECT_TRUE(ran);
  w.Close();
  RunEventLoop();
}

TEST(MenuBar1, TheFileMenuShownEndsWithQuitAfterASeparator) {
  MainWindow& w = MainWindow::Instance();
  QMenu* file = w.Native()->menuWidget()->findChild<QMenu*>("FileMenu");
  ASSERT_NE(file, nullptr);
  const QList<QAction*> actions = file->actions();
  // The checks count back from the end: separator, Preferences, separator, Quit. Having at least
  // four actions keeps the index size - 4 from going negative.
  ASSERT_GE(actions.size(), 4);
  EXPECT_EQ(actions.last()->objectName(), "FileQuit");
  EXPECT_EQ(actions.last()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
  EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
  EXPECT_EQ(actions[actions.size() - 3]->objectName(), "FilePreferences");
  EXPECT_TRUE(actions[actions.size() - 4]->isSeparator());
  // Preferences still opens the settings through the browser window's own handler.
  actions[actions.size() - 3]->trigger();
  EXPECT_NE(SettingsWindow::Existing(), nullptr);
  SettingsWindow::Existing()->Close();
  w.Close();
  RunEventLoop();
}

TEST(MenuBar1, QuitSavesThroughTheBrowserWindowsCloseEvent) {
  const QString prefs = SpecialFolder::Preferences().NativePath() + "/Kavindo/Kavindo Prefs";
  // With any earlier file gone, the one found after quitting must have been written by that quit.
  QFile::remove(prefs);
  MainWindow& w = MainWindow::Instance();
  ASSERT_NE(MainWindow::Existing(), nullptr);
  Module1.SlideshowStillDuration = 7;
  actionNamed(w.Native(), "FileQuit")->trigger();
  RunEventLoop();
  EXPECT_EQ(MainWindow::Existing(), nullptr);
  ASSERT_TRUE(QFile::exists(prefs));

  // The next start reads what the last one saved over its defaults.
  Module1 = ModuleState();
  // The shared state has just been replaced by a fresh one, so the duration of 7 can only come
  // back from the file.
  MainWindow::Instance();
  EXPECT_EQ(Module1.SlideshowStillDuration, 7);
  EXPECT_TRUE(Module1.CrawlDeep);
  MainWindow::Instance().Close();
  RunEventLoop();
}

TEST(MenuBar1, EditItemsActOnTheFocusedTextField) {
  MainWindow& w = MainWindow::Instance();
  w.Native()->activateWindow();
  auto* field = qobject_cast<QLineEdit*>(w.FavNameField().Widget());
  ASSERT_NE(field, nullptr);
  field->setFocus();
  // Focus arrives through the event loop, and the Edit items find their target by focus, so
  // nothing is triggered until the field has it.
  ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == field; }));
  const auto run = [&](const char* name) { actionNamed(w.Native(), name)->trigger(); };

  field->setText("Holiday");
  field->selectAll();
  run("EditCopy");
  run("EditClear");
  EXPECT_EQ(field->text(), "");
  run("EditPaste");
  run("EditPaste");
  EXPECT_EQ(field->text(), "HolidayHoliday");
  // The selection covers the first Holiday, 7 letters. Cut leaves the second one, and a single
  // undo must bring back all 14 letters.
  field->setSelection(0, 7);
  run("EditCut");
  EXPECT_EQ(field->text(), "Holiday");
  run("EditUndo");
  EXPECT_EQ(field->text(), "HolidayHoliday");
  w.Close();
  RunEventLoop();
}
