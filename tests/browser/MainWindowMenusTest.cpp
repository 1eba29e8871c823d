/*
 * Drives the browser window's menu by triggering actions by object name, as a user's click would,
 * and checks the effect on the shared Module1 state, on the windows that open and on the dialogs
 * recorded by ScriptedDialogs. The fixture resets that state before each test and closes the
 * browser window after it, since Module1 and the window outlive a single test body. Paging is
 * observed from outside: the listed files are unreadable, so a message proves that a page was
 * displayed.
 */
#include "GridHelpers.h"
#include "browser/MainWindow.h"
#include "platform/desktop/FileManager.h"
#include "shell/AboutBox.h"
#include "shell/MenuBar1.h"
#include "shell/Module1.h"
#include "shell/SettingsWindow.h"
#include "support/EventLoop.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
QAction* actionNamed(QMainWindow* window, const QString& name) { return window->findChild<QAction*>(name); }

// Module1 is reset before SetGridConstants() and before the window is fetched, so values left by
// one test cannot reach the next. TearDown asks Existing() rather than Instance(), which avoids
// creating a window just to close it.
class MainWindowMenus : public testing::Test {
protected:
  void SetUp() override {
    ScriptedDialogs::Install();
    Module1 = ModuleState();
    MainWindow::SetGridConstants();
    w_ = &MainWindow::Instance();
  }
  void TearDown() override {
    // The opener installed by the read-me test captures a local vector by reference, so it must be
    // gone once the test body has ended.
    SetUrlOpener(nullptr);
    if (MainWindow* w = MainWindow::Existing()) w->Close();
    RunEventLoop();
  }
  void Trigger(const char* item) {
    QAction* action = actionNamed(w_->Native(), item);
    // A fatal assertion in a helper leaves only the helper. The calling test goes on after a
    // missing item, with the failure recorded under that item's name.
    ASSERT_NE(action, nullptr) << item;
    action->trigger();
  }
  // A list of files that are no movies: a page display of them reports them unreadable.
  void FillList(int total) {
    // Redim takes the highest index, not the count: 25 files need 24, and an empty list needs -1.
    Module1.MovieFolderitem.Redim(total - 1);
    for (int i = 0; i < total; ++i) {
      const QString path = dir_.filePath(QString::number(i) + ".mov");
      Touch(path);
      Module1.MovieFolderitem(i) = FolderItem(path);
    }
    Module1.TotalMovies = total;
  }

  QTemporaryDir dir_;
  MainWindow* w_ = nullptr;
};
} // namespace

TEST_F(MainWindowMenus, PagingStepsByThePageAndStopsAtTheEnds) {
  struct Case {
    const char* item;
    int total, first, perPage;
    int firstAfter;
    bool displayed;
  };
  // With 25 movies and 10 a page, next goes 0, 10, 20, and the page at 20 holds just 5. Backwards,
  // 20 goes to 10, while 5 would give -5 and becomes 0. A step that would not move displays
  // nothing.
  const Case cases[] = {
      {"FileNextPage", 0, 0, 0, 0, false},    // nothing loaded
      {"FileNextPage", 10, 0, 10, 0, false},  // the last page already
      {"FileNextPage", 25, 0, 10, 10, true},  //
      {"FileNextPage", 25, 10, 10, 20, true}, // the last page may be shorter: no clamping
      {"FileLastPage", 25, 0, 10, 0, false},  // the first page already
      {"FileLastPage", 25, 5, 10, 0, true},   // fewer before it than a page: back to the start
      {"FileLastPage", 25, 20, 10, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " from " + std::to_string(c.first) + " of " + std::to_string(c.total));
    // A new recorder for each row, so the message count below belongs to this row alone.
    ScriptedDialogs::Install();
    FillList(c.total);
    // With the automatic count off, the page size comes from the text field. The field and
    // Module1.numDisplayedMovies are given the same number so that the two agree before the
    // command runs.
    w_->AutoNumMovies().SetValue(false);
    w_->NumDisplayedMoviesField().SetText(QString::number(c.perPage));
    Module1.FirstMovie = c.first;
    Module1.numDisplayedMovies = c.perPage;
    Trigger(c.item);
    EXPECT_EQ(Module1.FirstMovie, c.firstAfter);
    // Only a page display reports the unreadable files; the menu shows no progress window.
    EXPECT_EQ(ScriptedDialogs::Current().Messages.size(), c.displayed ? 1 : 0);
  }
}

TEST_F(MainWindowMenus, MovieInfoFromTheMenuAndFromCtrlKeys) {
  Trigger("FileShowMovieInfo");
  // The second trigger shows that the command sets the flag; a toggle would have turned it off
  // again.
  Trigger("FileShowMovieInfo");
  EXPECT_TRUE(Module1.ShowMovieInfo);
  Trigger("FileHideMovieInfo");
  EXPECT_FALSE(Module1.ShowMovieInfo);

  // Qt matches a shortcut against the active window, so the window is made active before keys are
  // sent to it.
  QApplication::setActiveWindow(w_->Native());
  QTest::keyClick(w_->Native(), Qt::Key_I, Qt::ControlModifier);
  EXPECT_TRUE(Module1.ShowMovieInfo);
  QTest::keyClick(w_->Native(), Qt::Key_U, Qt::ControlModifier);
  EXPECT_FALSE(Module1.ShowMovieInfo);

  // Without the menu's shortcuts the keys reach the window, as X11 sends them: Ctrl+I as a tab.
  actionNamed(w_->Native(), "FileShowMovieInfo")->setShortcut({});
  actionNamed(w_->Native(), "FileHideMovieInfo")->setShortcut({});
  QTest::sendKeyEvent(QTest::Click, w_->Native(), Qt::Key_I, QString(QChar(9)), Qt::ControlModifier);
  EXPECT_TRUE(Module1.ShowMovieInfo);
  QTest::sendKeyEvent(QTest::Click, w_->Native(), Qt::Key_U, QString(QChar(0x15)), Qt::ControlModifier);
  EXPECT_FALSE(Module1.ShowMovieInfo);
  QTest::keyClick(w_->Native(), Qt::Key_I);
  EXPECT_FALSE(Module1.ShowMovieInfo) << "a plain i is no command";
}

TEST_F(MainWindowMenus, PreferencesShowsOneSettingsWindowAndItsKeysStayThere) {
  Trigger("FilePreferences");
  SettingsWindow* settings = SettingsWindow::Existing();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->Visible());
  EXPECT_EQ(settings->Native()->windowModality(), Qt::NonModal);
  // Typed but not saved, so the text can survive the second trigger only if the same window is
  // shown without reloading its fields.
  settings->StillDurationField().SetText("12");
  Trigger("FilePreferences");
  EXPECT_EQ(SettingsWindow::Existing(), settings) << "the open window is shown again";
  EXPECT_EQ(settings->StillDurationField().Text(), "12");

  // The bar lives in the browser window: with the settings window in front its shortcuts do nothing.
  EXPECT_EQ(settings->Native()->menuWidget(), nullptr);
  QApplication::setActiveWindow(settings->Native());
  // Ctrl+U would clear ShowMovieInfo if the browser window's shortcut answered, so the flag
  // staying true shows that it did not.
  QTest::keyClick(settings->Native(), Qt::Key_U, Qt::ControlModifier);
  EXPECT_TRUE(Module1.ShowMovieInfo);
  settings->Close();
}

TEST_F(MainWindowMenus, AboutBlocksUntilTheBoxHasClosed) {
  bool seen = false;
  // Queued before the trigger because the trigger does not return while the box is open. The
  // callback runs in the box's own event loop, and closing the box there is what lets the trigger
  // return.
  QTimer::singleShot(0, [&] {
    AboutBox* box = AboutBox::Existing();
    ASSERT_NE(box, nullptr);
    seen = box->Visible() && box->Native()->windowModality() == Qt::ApplicationModal;
    box->Close();
  });
  Trigger("AppleAboutKavindo");
  EXPECT_TRUE(seen);
  EXPECT_EQ(AboutBox::Existing(), nullptr);
}

TEST_F(MainWindowMenus, ReadMeOpensOnlyARegularFileBesideTheProgram) {
  std::vector<QUrl> opened;
  SetUrlOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  const QString path = QCoreApplication::applicationDirPath() + "/ReadMe.html";
  // Starts from a known absence, since an earlier run may have left a file in the program's
  // folder.
  QFile::remove(path);
  Trigger("HelpOpenReadMe");
  EXPECT_TRUE(opened.empty());

  ASSERT_TRUE(QDir().mkdir(path));
  Trigger("HelpOpenReadMe");
  EXPECT_TRUE(opened.empty()) << "a folder of that name is no read-me";
  QDir().rmdir(path);

  Touch(path);
  Trigger("HelpOpenReadMe");
  // Removed before the fatal assertion, so a failure there leaves no file behind for later runs.
  QFile::remove(path);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(path));
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
}

TEST_F(MainWindowMenus, LoadMoviesAsksForAFolder) {
  Trigger("FileLoadMovies");
  // No folder is scripted, so the prompt is recorded and the command continues as if it had been
  // cancelled.
  EXPECT_EQ(ScriptedDialogs::Current().Prompts.size(), 1);
  EXPECT_EQ(Module1.TotalMovies, 0) << "a cancelled dialog loads nothing";
}

TEST_F(MainWindowMenus, ItemAccessorsFindTheSharedBarsItems) {
  MenuBar1& bar = MenuBar1::Instance();
  // Addresses are compared, so the accessor must return the shared bar's own item and not an equal
  // copy.
  EXPECT_EQ(&w_->FileLoadMovies(), bar.Find("FileLoadMovies"));
  EXPECT_EQ(&w_->AppleAboutKavindo(), bar.Find("AppleAboutKavindo"));
  EXPECT_EQ(&w_->UntitledMenu0(), bar.Find("UntitledMenu0"));
  EXPECT_EQ(&w_->HelpMenu(), bar.Find("HelpMenu"));
  EXPECT_EQ(w_->FileQuit().Text, "Quit");
}
