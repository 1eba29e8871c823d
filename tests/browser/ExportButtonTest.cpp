/*
 * Presses both export buttons for each combination of source and page size, and checks that the
 * matching window opens just when movies are displayed and that no message appears.
 */
#include "GridHelpers.h"

#include "export/ExportWindow.h"
#include "export/ExportiTunesWindow.h"
#include "support/EventLoop.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

// Every source may be exported; only an empty page keeps the windows shut.
TEST(ExportButtons, OpenTheirWindowsForEverySourceOnlyOnANonEmptyPage) {
  const struct {
    bool iPod;
    bool iPhoto;
    int perPage;
    bool opens;
  } cases[] = {
      {false, false, 3, true},
      {false, false, 0, false},
      {true, false, 3, true},
      {false, true, 3, true},
  };
  for (const auto& c : cases) {
    for (const bool iTunes : {false, true}) {
      MainWindow& w = OpenBrowserWithCells();
      ScriptedDialogs::Install();
      Module1.lastFolder = FolderItem(TestEnvironment::Home());
      Module1.iPodIsLoaded = c.iPod;
      Module1.iPhotoIsLoaded = c.iPhoto;
      Module1.numDisplayedMovies = c.perPage;
      ESToolbarButton& button = iTunes ? w.ExportiTunesButton() : w.ExportButton();
      ASSERT_TRUE(button.Action);
      button.Action();
      // The cast gives both branches the type Window*, since the two window classes have no common
      // pointer type of their own.
      Window* opened = iTunes ? static_cast<Window*>(ExportiTunesWindow::Existing()) : ExportWindow::Existing();
      EXPECT_EQ(opened != nullptr && opened->Visible(), c.opens) << c.perPage << " " << iTunes;
      EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
      // Closed and cleared from the event loop here, so that Existing cannot hand the next round a
      // window left over from this one.
      if (opened) opened->Close();
      RunEventLoop();
    }
  }
}
