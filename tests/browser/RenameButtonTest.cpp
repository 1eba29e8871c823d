/*
 * Checks when the Rename button opens the batch rename window and when it refuses with a message.
 * Each case sets the source flags and the page count directly in Module1, triggers the button and
 * compares the messages and the window with what is expected.
 */
#include "GridHelpers.h"

#include "export/BatchRenameWindow.h"
#include "support/EventLoop.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST(RenameButton, RefusesTheIPodAndIPhotoAndOpensOnlyOnANonEmptyPage) {
  const struct {
    bool iPod;
    bool iPhoto;
    int perPage;
    QString message; // empty: none
    // The iPod is tested before iPhoto, so with both flags set the iPod message alone appears. An
    // empty page opens nothing and says nothing.
    bool opens;
  } cases[] = {
      {false, false, 3, "", true},
      {false, false, 0, "", false},
      {true, false, 3, "Files cannot be renamed on the iPod.", false},
      {false, true, 3, "Files cannot be renamed in your iPhoto Library.", false},
      {true, true, 3, "Files cannot be renamed on the iPod.", false},
  };
  for (const auto& c : cases) {
    MainWindow& w = OpenBrowserWithCells();
    ScriptedDialogs::Install();
    Module1.lastFolder = FolderItem(TestEnvironment::Home());
    Module1.iPodIsLoaded = c.iPod;
    Module1.iPhotoIsLoaded = c.iPhoto;
    Module1.numDisplayedMovies = c.perPage;
    // The button stays enabled even for a refused source, because the refusal comes when it is
    // pressed.
    EXPECT_TRUE(w.RenameButton().Enabled());
    w.RenameButton().Action();
    // No message must become an empty list, as a list holding one empty string would not equal it.
    const QStringList expected = c.message.isEmpty() ? QStringList() : QStringList{c.message};
    EXPECT_EQ(ScriptedDialogs::Current().Messages, expected) << c.message.toStdString();
    BatchRenameWindow* rename = BatchRenameWindow::Existing();
    EXPECT_EQ(rename != nullptr && rename->Visible(), c.opens) << c.perPage;
    if (rename) rename->Close();
    RunEventLoop();
  }
}
