/*
 * Works the browser window's toolbar with clicks, key presses and context menus, and checks the
 * outcome in Module1, in the favorites list and in the windows that open. Where movies are needed,
 * a test makes a folder of them, loads it through LoadNewMovies and only then acts. Paging shows
 * in Module1 as the first movie, the page size and the number really shown. A ProgressOpenings
 * object counts the progress windows opened during its life, which tells a redrawn page from a
 * click that did nothing, so it is created after the loading is done.
 */
#include "BrowserTestHelpers.h"

#include "export/ExportWindow.h"
#include "export/ExportiTunesWindow.h"
#include "shell/Resources.h"
#include "sources/CodecTables.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"

#include <QContextMenuEvent>
#include <functional>

TEST(Toolbar, ItemsInTheirOrderWithCaptionsAndIcons) {
  MainWindow& w = OpenBrowserWithCells();
  // The pictures stay null for separators only; the loop insists on both an icon and a mask for
  // every other item.
  struct Expected {
    QString name, caption;
    PictureRef icon, mask;
    bool enabled;
    bool separator = false;
  };
  const std::vector<Expected> expected = {
      {"LoadButton", "Load", ref32(), ref32mask(), true},
      {"AddButton", "Add to Favorites", add32(), add32mask(), true},
      {"SpaceButton", "", nullptr, nullptr, true, true},
      {"LastPageButton", "Last Page", back32(), back32mask(), true},
      {"NextPageButton", "Next Page", forwd32(), forwd32mask(), true},
      {"SpaceButton2", "", nullptr, nullptr, true, true},
      {"RenameButton", "Rename", edit32(), edit32mask(), true},
      {"ExportButton", "Export", open32(), open32mask(), true},
      {"ExportiTunesButton", "Export for iPod", encoding_32(), encoding_32_mask(), true},
      {"SpaceButton3", "", nullptr, nullptr, true, true},
      {"OpeniPodButton", "iPod Movies", iPodicon(), iPodicon_mask(), true},
      {"OpeniPhotoButton", "iPhoto Movies", iPhoto(), iPhoto_mask(), true},
  };
  const auto items = w.ToolbarControl().Items();
  // Stops the test on a mismatch, because the loop below uses one index for both lists.
  ASSERT_EQ(items.size(), expected.size());
  int left = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const Expected& e = expected[i];
    EXPECT_EQ(items[i]->Name(), e.name) << i;
    // Item indexes count from 1 and separators take a number too: LoadButton at position 0 has
    // index 1, the first separator at position 2 has index 3.
    EXPECT_EQ(items[i]->itemIndex, static_cast<int>(i) + 1) << e.name.toStdString();
    EXPECT_EQ(items[i]->caption, e.caption) << e.name.toStdString();
    EXPECT_EQ(items[i]->IsSeparator(), e.separator) << e.name.toStdString();
    if (!e.separator) {
      // A button whose picture is missing fails here, not silently as a separator.
      ASSERT_NE(e.icon, nullptr) << e.name.toStdString();
      ASSERT_NE(e.mask, nullptr) << e.name.toStdString();
      EXPECT_EQ(items[i]->icon, e.icon) << e.name.toStdString();
      EXPECT_EQ(items[i]->iconMask, e.mask) << e.name.toStdString();
    }
    EXPECT_EQ(items[i]->Enabled(), e.enabled) << e.name.toStdString();
    EXPECT_TRUE(items[i]->Visible()) << e.name.toStdString();
    // Left must grow strictly from item to item, so two items laid on the same spot fail as well.
    EXPECT_GT(items[i]->Left(), left) << "left to right in bar order";
    left = items[i]->Left();
  }
  EXPECT_GT(w.EndCapButton().Left(), left);
  // At the width the window opens with, the whole bar fits and nothing is pushed into the end
  // cap's menu.
  EXPECT_TRUE(w.EndCapButton().Overflow().empty());

  // A button without its icon is refused by the bar.
  w.LoadButton().icon = nullptr;
  // The icon was just taken away, so laying out the bar again has to throw instead of drawing a
  // button without a picture.
  EXPECT_THROW(w.ToolbarControl().InitWithView(0), NilObjectException);
}

TEST(Toolbar, TheExportButtonsOpenTheirWindowsFromTheBarAndFromItsEndCap) {
  Fixtures fx;
  MainWindow& w = OpenBrowserWithCells();
  w.LoadNewMovies(FolderItem(MovieFolder("five", fx.MovH264Aac(), 3)));
  ASSERT_EQ(Module1.numDisplayedMovies, 3);
  ProgressOpenings progress;
  // Each button is paired with a function that looks its window up, not with a pointer, because
  // the window does not exist before the click and is gone after the close.
  const struct {
    ESToolbarButton* button;
    std::function<Window*()> window;
    QString title;
  } buttons[] = {
      {&w.ExportButton(), [] { return ExportWindow::Existing(); }, "Export Window"},
      {&w.ExportiTunesButton(), [] { return ExportiTunesWindow::Existing(); }, "Export to iTunes Window"},
  };
  // Shared by both routes. The ASSERT inside leaves only this lambda, so after a failure the
  // caller goes on to the next button.
  const auto expectOpensAndClose = [](const auto& b, const char* how) {
    Window* opened = b.window();
    ASSERT_NE(opened, nullptr) << b.title.toStdString() << how;
    EXPECT_TRUE(opened->Visible());
    EXPECT_EQ(opened->Title(), b.title);
    opened->Close();
    RunEventLoop();
    // Looked up afresh, since opened must not be used once the close has been carried out.
    EXPECT_EQ(b.window(), nullptr);
  };
  for (const auto& b : buttons) {
    EXPECT_TRUE(b.button->Enabled());
    Click(b.button->Widget());
    RunEventLoop();
    expectOpensAndClose(b, " from the bar");
  }
  // Squeezed, the bar offers them in its end cap's menu, enabled.
  w.ToolbarControl().SetBounds(0, 0, 300, w.ToolbarControl().Height());
  const auto& overflow = w.EndCapButton().Overflow();
  // The width of 300 has to push at least one item off the bar, otherwise the loops below would
  // have nothing to try.
  ASSERT_FALSE(overflow.empty());
  int offered = 0;
  for (const auto& b : buttons) {
    for (int i = 0; i < static_cast<int>(overflow.size()); ++i) {
      // ChooseOverflow takes a position in the end cap's menu, so the button's place is searched
      // for instead of assumed.
      if (overflow[static_cast<size_t>(i)] != b.button) continue;
      ++offered;
      EXPECT_TRUE(b.button->Enabled());
      w.EndCapButton().ChooseOverflow(i);
      RunEventLoop();
      expectOpensAndClose(b, " from the end cap");
    }
  }
  // A button missing from the menu would simply be skipped by the search, so the count makes sure
  // that both were offered and opened.
  EXPECT_EQ(offered, 2);
  for (const ESToolbarItem* item : overflow)
    EXPECT_TRUE(item->Enabled()) << item->Name().toStdString();
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
  EXPECT_TRUE(ScriptedDialogs::Current().Prompts.isEmpty());
  EXPECT_EQ(progress.count, 0);
  EXPECT_EQ(Module1.TotalMovies, 3);
}

TEST(Toolbar, HiddenBarComesBackThroughItsStrip) {
  MainWindow& w = OpenBrowserWithCells();
  QStringList offered;
  QString choice = "Hide Toolbar";
  // Stands in for the user: it records the rows offered and answers with whatever choice holds at
  // that moment. Setting choice before an event therefore decides which row is picked.
  ContextualMenu::SetChooser([&](const QStringList& rows) {
    offered = rows;
    return choice;
  });
  QWidget* strip = w.ToolbarControl().Widget();
  // A contextual click on a button offers the same menu.
  choice = QString();
  QContextMenuEvent onButton(QContextMenuEvent::Mouse, QPoint(5, 5),
                             w.LoadButton().Widget()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(w.LoadButton().Widget(), &onButton);
  EXPECT_EQ(offered.last(), "Hide Toolbar");
  // The menu was offered but no row was picked, so the bar must stay as it was.
  EXPECT_FALSE(w.ToolbarControl().IsHidden);
  choice = "Hide Toolbar";
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(400, 50), strip->mapToGlobal(QPoint(400, 50)));
  QApplication::sendEvent(strip, &click);
  // The whole menu is compared, so a change in its rows or their order shows here; "-" is the
  // dividing line.
  EXPECT_EQ(offered, QStringList({"Icon and Text Mode", "Icon Only Mode", "Text Only Mode", "-", "Hide Toolbar"}));
  EXPECT_TRUE(w.ToolbarControl().IsHidden);
  EXPECT_FALSE(w.LoadButton().Visible());
  EXPECT_FALSE(w.AutoNumMovies().Visible());
  EXPECT_FALSE(w.EndCapButton().Visible());
  EXPECT_TRUE(strip->isVisible()) << "the strip stays to be clicked";

  choice = "Show Toolbar";
  QContextMenuEvent again(QContextMenuEvent::Mouse, QPoint(400, 50), strip->mapToGlobal(QPoint(400, 50)));
  QApplication::sendEvent(strip, &again);
  // The last row names the opposite of the bar's present state, so it reads differently now that
  // the bar is hidden.
  EXPECT_EQ(offered.last(), "Show Toolbar");
  EXPECT_FALSE(w.ToolbarControl().IsHidden);
  EXPECT_TRUE(w.LoadButton().Visible());
  EXPECT_TRUE(w.OpeniPhotoButton().Visible());
  EXPECT_TRUE(w.AutoNumMovies().Visible());
  EXPECT_TRUE(w.EndCapButton().Visible());
  // The chooser refers to local variables of this test and must not outlive them.
  ContextualMenu::SetChooser(nullptr);
}

TEST(Toolbar, PagingAndThePageSizeControls) {
  Fixtures fx;
  const QString movie = fx.MovH264Aac();
  // At 10 a page, 25 movies give pages of 10, 10 and 5, so the last page is a short one. The
  // folders of 100 and 101 lie on either side of the 100 movies a page can hold.
  const QString folder25 = MovieFolder("25", movie, 25);
  const QString folder100 = MovieFolder("100", movie, 100);
  const QString folder101 = MovieFolder("101", movie, 101);
  const auto next = [](MainWindow& w) { Click(w.NextPageButton().Widget()); };
  const auto last = [](MainWindow& w) { Click(w.LastPageButton().Widget()); };
  // A case sets the folder, the automatic box, the count field and the first movie, then runs act.
  // The expected numbers are the first movie, the page size, the movies really shown and the
  // progress windows opened, where 0 means that the page was not redrawn.
  struct Case {
    const char* what;
    QString folder;
    bool automatic;
    QString field;
    int first;
    std::function<void(MainWindow&)> act;
    int expectFirst, expectPerPage, expectShown;
    int progress;
  };
  // Next adds the page size if a movie is left there: from 10 it reaches 20 and shows 25 - 20 = 5,
  // but from 20 it would reach 30 and stays. Last stops at 0, as 5 - 10 would be negative. With
  // Automatic on, 100 movies fit on one page and start at 0, while 101 do not, so the page
  // starting at movie 1 shows the remaining 100.
  const std::vector<Case> cases = {
      {"25 at 10: Next from 0", folder25, false, "10", 0, next, 10, 10, 10, 1},
      {"25 at 10: Next from 10 gives a page of 5", folder25, false, "10", 10, next, 20, 10, 5, 1},
      {"25 at 10: Next from 20 does nothing", folder25, false, "10", 20, next, 20, 10, 5, 0},
      {"Last from 0 does nothing", folder25, false, "10", 0, last, 0, 10, 10, 0},
      {"Last from 5 gives 0, not -5", folder25, false, "10", 5, last, 0, 10, 10, 1},
      {"Last from 20 gives 10", folder25, false, "10", 20, last, 10, 10, 10, 1},
      {"Automatic on with 100 starts at 0", folder100, false, "10", 50,
       [](MainWindow& w) { Click(w.AutoNumMovies().Widget()); }, 0, 100, 100, 1},
      {"Automatic on with 101 keeps the first movie", folder101, false, "10", 1,
       [](MainWindow& w) { Click(w.AutoNumMovies().Widget()); }, 1, 100, 100, 1},
      {"Automatic off leaves the page", folder25, true, "", 0, [](MainWindow& w) { Click(w.AutoNumMovies().Widget()); },
       0, 25, 25, 0},
      {"20 and Enter redraws from the same movie", folder25, false, "10", 5,
       [](MainWindow& w) {
         QWidget* f = w.NumDisplayedMoviesField().Widget();
         w.NumDisplayedMoviesField().SetText("");
         Type(f, "20");
         // The key event carries the carriage return as its text, as a real Enter does, besides
         // the key code and the keypad modifier.
         PressKey(f, Qt::Key_Enter, Qt::KeypadModifier, "\r");
       },
       5, 20, 20, 1},
      {"20 and Return redraws too", folder25, false, "10", 5,
       [](MainWindow& w) {
         QWidget* f = w.NumDisplayedMoviesField().Widget();
         w.NumDisplayedMoviesField().SetText("");
         Type(f, "20");
         PressKey(f, Qt::Key_Return, Qt::NoModifier, "\r");
       },
       5, 20, 20, 1},
      {"typing without Return changes nothing", folder25, false, "10", 5,
       [](MainWindow& w) {
         // Without Return the typed 20 stays in the field only; the page keeps its size of 10 and
         // no progress window opens.
         w.NumDisplayedMoviesField().SetText("");
         Type(w.NumDisplayedMoviesField().Widget(), "20");
       },
       5, 10, 10, 0},
      {"a typed count takes effect on the page a step reaches", folder25, false, "10", 0,
       [](MainWindow& w) {
         // The step itself still uses the old size, 0 + 10 = 10; the new count of 20 applies to
         // the page reached, which has only 25 - 10 = 15 movies to show.
         w.NumDisplayedMoviesField().SetText("");
         Type(w.NumDisplayedMoviesField().Widget(), "20");
         Click(w.NextPageButton().Widget());
       },
       10, 20, 15, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainWindow& w = OpenBrowserWithCells();
    // The field and the box are set before the load, so that the load already lays out its page
    // with them.
    w.NumDisplayedMoviesField().SetText(c.field);
    w.AutoNumMovies().SetValue(c.automatic);
    EXPECT_EQ(w.NumDisplayedMoviesField().Enabled(), !c.automatic) << "the box sets the field's state";
    w.LoadNewMovies(FolderItem(c.folder));
    // Puts the page at the case's starting point directly, without clicks whose own behaviour is
    // being tested; DisplayMovies then brings the page counters in line.
    Module1.FirstMovie = c.first;
    w.DisplayMovies();
    // Created after the load and the redraw, so it counts only what act causes.
    ProgressOpenings progress;
    c.act(w);
    EXPECT_EQ(Module1.FirstMovie, c.expectFirst);
    EXPECT_EQ(Module1.numDisplayedMovies, c.expectPerPage);
    EXPECT_EQ(Module1.numActualDisplayedMovies, c.expectShown);
    EXPECT_EQ(progress.count, c.progress);
    // Compared with the box as it is now, because some cases switch it in act.
    EXPECT_EQ(w.NumDisplayedMoviesField().Enabled(), !w.AutoNumMovies().Value());
    EXPECT_EQ(ProgressWindowSimple::Existing(), nullptr) << "closed again";
  }
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty())
      << ScriptedDialogs::Current().Messages.join("|").toStdString();
}

TEST(Toolbar, NothingLoadedPagesNowhere) {
  MainWindow& w = OpenBrowserWithCells();
  ProgressOpenings progress;
  Click(w.NextPageButton().Widget());
  Click(w.LastPageButton().Widget());
  // Next must not step past an empty list, and Last must not go below 0.
  EXPECT_EQ(Module1.FirstMovie, 0);
  EXPECT_EQ(progress.count, 0);
}

TEST(Toolbar, AStoredOffEnablesTheCountField) {
  MainWindow& w = OpenBrowserWithCells();
  w.AutoNumMovies().SetValue(false);
  w.NumDisplayedMoviesField().SetText("12");
  // Saved explicitly, then the window is closed and Module1 replaced, so the new window can know
  // the two values only from the preferences.
  w.WritePrefs();
  w.Close();
  RunEventLoop();
  Module1 = ModuleState();
  MainWindow& again = MainWindow::Instance();
  EXPECT_FALSE(again.AutoNumMovies().Value());
  // Loading the stored "off" has to enable the field just as a click on the box would; the value
  // alone is not enough.
  EXPECT_TRUE(again.NumDisplayedMoviesField().Enabled());
  EXPECT_EQ(again.NumDisplayedMoviesField().Text(), "12");

  // Restoring the defaults turns the box on, which disables the field again.
  again.RestoreDefaults();
  EXPECT_TRUE(again.AutoNumMovies().Value());
  EXPECT_FALSE(again.NumDisplayedMoviesField().Enabled());
}

TEST(Toolbar, AddToFavoritesRefusesAnIPodThenTheIPhotoLibrary) {
  Fixtures fx;
  const QString folder = MovieFolder("add", fx.MovH264Aac(), 2);
  struct Case {
    const char* what;
    bool iPod, iPhoto, pageLoaded;
    QString message;
  };
  // Each source is tried with and without a loaded page, and the message is the same: what the
  // source is decides the refusal, not whether there is anything on the page.
  const std::vector<Case> cases = {
      {"iPod, empty page", true, false, false, "An iPod cannot be added to the favorites list."},
      {"iPod", true, false, true, "An iPod cannot be added to the favorites list."},
      {"iPhoto, empty page", false, true, false, "Your iPhoto Library can not be added to the favorites list."},
      {"iPhoto", false, true, true, "Your iPhoto Library can not be added to the favorites list."},
  };
  for (const Case& c : cases) {
    // The toolbar button and the + button by the list are two ways to the same action and must
    // refuse alike.
    for (const bool plus : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (plus ? " with +" : " from the toolbar"));
      MainWindow& w = OpenBrowserWithCells();
      ScriptedDialogs& dialogs = ScriptedDialogs::Install();
      if (c.pageLoaded) w.LoadNewMovies(FolderItem(folder));
      // A valid folder is set even when no page is loaded, so the refusal comes from the source
      // flags and not from a lack of something to add.
      Module1.lastFolder = FolderItem(folder);
      // Set after the load, so that the load cannot change them again.
      Module1.iPodIsLoaded = c.iPod;
      Module1.iPhotoIsLoaded = c.iPhoto;
      const int rows = w.ListBox1().ListCount();
      Click(plus ? w.AddFavButton().Widget() : w.AddButton().Widget());
      EXPECT_EQ(dialogs.Messages, QStringList{c.message});
      EXPECT_EQ(w.ListBox1().ListCount(), rows);
      // numFavs runs alongside the rows of the list; a refusal has to leave both as they were.
      EXPECT_EQ(Module1.numFavs, rows);
    }
  }

  // A folder source is added, selected and named.
  MainWindow& w = OpenBrowserWithCells();
  ScriptedDialogs& dialogs = ScriptedDialogs::Install();
  w.LoadNewMovies(FolderItem(folder));
  Click(w.AddButton().Widget());
  EXPECT_TRUE(dialogs.Messages.isEmpty());
  ASSERT_EQ(Module1.numFavs, 1);
  // The favorite takes the name of the folder, the last part of its path.
  EXPECT_EQ(w.ListBox1().Cell(0, 0), "add");
  EXPECT_EQ(w.ListBox1().ListIndex(), 0);
  EXPECT_EQ(Module1.currentFav, 0);
  EXPECT_EQ(w.FavNameField().Text(), "add");
}

TEST(Toolbar, LoadWithTheDialogCancelled) {
  Fixtures fx;
  const QString folder = MovieFolder("kept", fx.MovH264Aac(), 2);
  MainWindow& w = OpenBrowserWithCells();
  w.LoadNewMovies(FolderItem(folder));
  // Makes the loaded folder the selected favorite, so that there is a selection for the cancelled
  // dialog to clear. The three assertions below confirm it.
  w.CreateFavsAlias();
  ASSERT_EQ(w.ListBox1().ListIndex(), 0);
  ASSERT_EQ(Module1.currentFav, 0);
  ASSERT_EQ(w.FavNameField().Text(), "kept");

  ScriptedDialogs& dialogs = ScriptedDialogs::Install(); // no folder scripted: the dialog is cancelled
  Click(w.LoadButton().Widget());
  EXPECT_EQ(dialogs.Prompts.size(), 1);
  // The favorite is deselected even though nothing was loaded; -1 stands for no selection both in
  // the list and in currentFav.
  EXPECT_EQ(w.ListBox1().ListIndex(), -1);
  EXPECT_EQ(w.FavNameField().Text(), "");
  EXPECT_EQ(Module1.currentFav, -1);
  EXPECT_EQ(Module1.TotalMovies, 2) << "the movie list loaded before stays";
  EXPECT_EQ(Module1.lastFolder, FolderItem(folder));

  // With a folder chosen, Load loads it.
  const QString other = MovieFolder("other", fx.MovH264Aac(), 3);
  // The next dialog takes this folder as its answer, so the same click now goes through to a load.
  dialogs.Files.push_back(FolderItem(other));
  Click(w.LoadButton().Widget());
  EXPECT_EQ(Module1.TotalMovies, 3);
  EXPECT_EQ(Module1.lastFolder, FolderItem(other));
}

TEST(Toolbar, OpeningBuildsTheCodecTables) {
  OpenBrowserWithCells();
  // Ubound gives the highest index and not the count, so a value above 10 means at least twelve
  // entries in that dimension.
  EXPECT_GT(Module1.CodecsVideo.Ubound(1), 10);
  EXPECT_GT(Module1.CodecsAudio.Ubound(1), 10);
  EXPECT_TRUE(CodecTables::CodecText("vide", "avc1")->contains("H.264"));
  // A pair the tables do not know yields no value at all instead of an empty text, so callers have
  // to check before they dereference the result.
  EXPECT_EQ(CodecTables::CodecText("tmcd", "tmcd"), std::nullopt);
}
