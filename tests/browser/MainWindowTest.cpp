/*
 * Builds the real browser window and checks its designed state, its layout when opened and
 * resized, the file kinds accepted and how closing ends the program's loop. Instance builds and
 * opens the window on first use, so the state before opening is reached through an observer. The
 * window is shared by the whole process, so a test has to close it before the next one starts.
 */
#include "browser/MainWindow.h"
#include "GridHelpers.h"
#include "platform/framework/FileTypes.h"
#include "support/EventLoop.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Snapshot taken inside the observer. The starting values all differ from what the test expects,
// so a member that is never filled in fails its check.
struct Designed {
  bool seen = false;
  bool movieHidden = false, canvasHidden = false, textHidden = false, labelVisible = false;
  bool fieldEnabled = true;
  QString fieldText = "x";
  bool automatic = false;
  QString status;
  int controls = 0;
  QString thumbText;
  int canvasTop = 0, canvasHeight = 0;
};
} // namespace

TEST(MainWindow, IsBuiltAsDesignedBeforeItOpens) {
  Designed d;
  // The observer writes into a local by reference, which is why it is removed again as soon as the
  // window exists. The cast holds because the browser window is the one being built.
  Window::SetBeforeOpenObserver([&](Window& w) {
    auto& main = static_cast<MainWindow&>(w);
    d.seen = true;
    d.movieHidden = !main.ThumbMovie(0).Visible();
    d.canvasHidden = !main.ThumbCanvas(0).Visible();
    d.textHidden = !main.ThumbText(0).Visible();
    d.labelVisible = main.LabelCanvas(0).Visible();
    d.fieldEnabled = main.NumDisplayedMoviesField().Enabled();
    d.fieldText = main.NumDisplayedMoviesField().Text();
    d.automatic = main.AutoNumMovies().Value();
    d.status = main.NumDisplayedMoviesText().Text();
    d.controls = static_cast<int>(main.Controls().size());
    d.thumbText = main.ThumbText(0).Text();
    d.canvasTop = main.ThumbCanvas(0).Top();
    d.canvasHeight = main.ThumbCanvas(0).Height();
  });
  MainWindow::SetGridConstants();
  MainWindow& w = MainWindow::Instance();
  Window::SetBeforeOpenObserver(nullptr);

  ASSERT_TRUE(d.seen);
  EXPECT_TRUE(d.movieHidden);
  EXPECT_TRUE(d.canvasHidden);
  EXPECT_TRUE(d.textHidden);
  EXPECT_TRUE(d.labelVisible);
  EXPECT_FALSE(d.fieldEnabled);
  EXPECT_EQ(d.fieldText, "");
  EXPECT_TRUE(d.automatic);
  EXPECT_EQ(d.status, "0 of 0 movies displayed");
  EXPECT_EQ(d.controls, 32);

  EXPECT_EQ(w.Title(), QString::fromUtf8("Kavindo™"));
  EXPECT_EQ(w.Width(), 852);
  EXPECT_EQ(w.Height(), 480);
  EXPECT_EQ(w.MinWidth(), 852);
  EXPECT_EQ(w.MaxWidth(), 32000);
  EXPECT_EQ(w.currentCMMClickIndex, -1);
  EXPECT_EQ(w.currentCMMClickRow, -1);
  EXPECT_FALSE(w.IsResizing);
  EXPECT_EQ(w.ThumbMovie(0).ControllerStyle, 2);
  EXPECT_TRUE(w.ThumbMovie(0).Looping);
  EXPECT_FALSE(w.ThumbMovie(0).AutoPlay);
  EXPECT_EQ(d.thumbText, "Thumb Text");
  EXPECT_EQ(d.canvasTop, 69);
  EXPECT_EQ(d.canvasHeight, 104);
  EXPECT_TRUE(w.Native()->isVisible());

  EXPECT_EQ(&MainWindow::Instance(), &w) << "a second access builds nothing";
  // A cell is four controls: movie, canvas, text and label. Cell 0 is among the 32 designed ones,
  // so 99 more cells give 32 + 396 = 428.
  EXPECT_EQ(static_cast<int>(w.Controls().size()), 32 + 4 * 99) << "Open adds cells 1 to 99";
  w.Close();
  RunEventLoop();
}

TEST(MainWindow, OpenLaysOutTheToolbarAndTheBackground) {
  MainWindow& w = MainWindow::Instance();
  EXPECT_EQ(w.BackgroundCanvas().Left(), 0);
  EXPECT_EQ(w.BackgroundCanvas().Top(), 0);
  EXPECT_EQ(w.BackgroundCanvas().Width(), 852);
  EXPECT_EQ(w.BackgroundCanvas().Height(), 480);
  const auto items = w.ToolbarControl().Items();
  EXPECT_EQ(items.size(), 12u);
  for (ESToolbarItem* item : items)
    EXPECT_TRUE(item->Visible()) << item->Name().toStdString();
  EXPECT_TRUE(w.EndCapButton().Overflow().empty());
  // The last toolbar item must end before StaticText2 begins, or the two would overlap at the
  // designed width.
  EXPECT_LT(w.EndCapButton().Left() + w.EndCapButton().Width(), w.StaticText2().Left());
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
  w.Close();
  RunEventLoop();
}

TEST(MainWindow, ResizingKeepsTheMinimumAndFollowsTheAnchors) {
  MainWindow& w = MainWindow::Instance();
  // Below the minimum in both directions, so the window settles at 852 by 480. The cell position
  // read next is thus the one for the minimum size.
  w.SetSize(600, 300);
  RunEventLoop();
  EXPECT_EQ(w.Width(), 852);
  EXPECT_EQ(w.Height(), 480);

  const int cellLeft = w.ThumbMovie(0).Left();
  w.SetSize(1052, 600); // 200 wider, 120 taller
  RunEventLoop();
  ASSERT_EQ(w.Width(), 1052);
  ASSERT_EQ(w.Height(), 600);
  EXPECT_EQ(w.ToolbarControl().Width(), 1052);
  EXPECT_EQ(w.BackgroundCanvas().Width(), 1052);
  EXPECT_EQ(w.BackgroundCanvas().Height(), 600);
  // Held at both sides: the text runs from 150 to 1032, leaving 20 to the new right edge, and its
  // top is 18 above the bottom.
  EXPECT_EQ(w.NumDisplayedMoviesText().Left(), 150);
  EXPECT_EQ(w.NumDisplayedMoviesText().Width(), 882);
  EXPECT_EQ(w.NumDisplayedMoviesText().Top(), 582);
  EXPECT_EQ(w.AutoNumMovies().Left(), 957);
  EXPECT_EQ(w.AutoNumMovies().Top(), 29);
  EXPECT_EQ(w.NumDisplayedMoviesField().Left(), 893);
  EXPECT_EQ(w.StaticText2().Left(), 887);
  // The list takes up added height and ends at 83 + 457 = 540, just above the button at 543.
  EXPECT_EQ(w.ListBox1().Height(), 457);
  EXPECT_EQ(w.ListBox1().Top(), 83);
  EXPECT_EQ(w.FavNameField().Top(), 567);
  EXPECT_EQ(w.AddFavButton().Top(), 543);
  EXPECT_EQ(w.ThumbMovie(0).Left(), cellLeft) << "cells stay where code puts them";
  EXPECT_EQ(w.LoadButton().Left(), 8);
  w.Close();
  RunEventLoop();
}

TEST(MainWindow, AcceptsDropsOfEveryKind) {
  const FileType* any = FileTypes::Find("any");
  ASSERT_NE(any, nullptr);
  EXPECT_TRUE(any->Accepts(FolderItem("/tmp")));
  EXPECT_TRUE(any->Accepts(FolderItem("/tmp/anything.xyz")));
  EXPECT_TRUE(any->Accepts(FolderItem("/tmp/no-extension")));
  const FileType* text = FileTypes::Find("text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->MacType, "TEXT");
  EXPECT_EQ(text->MacCreator, "R*ch");
}

TEST(MainWindow, ClosingEndsTheEventLoopWithStatusZero) {
  MainWindow::Instance();
  // Queued before exec, since Close must come while the loop is running; exec would otherwise not
  // return and there would be no status to read.
  QTimer::singleShot(0, [] { MainWindow::Instance().Close(); });
  const int status = QCoreApplication::exec();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(MainWindow::Existing(), nullptr);
}
