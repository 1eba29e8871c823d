#pragma once

#include "GridHelpers.h"

#include "browser/ProgressWindowSimple.h"
#include "platform/desktop/Volumes.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"

#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

// A browser window with real movies at hand, watching how often the loading window is shown.
struct SourceTest : testing::Test {
  Fixtures fx;
  QString movie;
  ScriptedDialogs* dialogs = nullptr;
  MainWindow* w = nullptr;
  int showings = 0;
  std::function<void(int)> onShowing; // runs as showing n (from 1) of the loading window is built

  void SetUp() override {
    movie = fx.MovH264Aac("source.mov");
    w = &OpenBrowserWithCells();
    dialogs = &ScriptedDialogs::Install();
    Window::SetBeforeOpenObserver([this](Window& window) {
      if (!dynamic_cast<ProgressWindowSimple*>(&window)) return;
      ++showings;
      if (onShowing) onShowing(showings);
    });
  }
  void TearDown() override {
    Window::SetBeforeOpenObserver(nullptr);
    SetVolumesForTests(nullptr);
    if (MainWindow::Existing()) MainWindow::Existing()->Close();
    RunEventLoop();
  }

  // A hard link to the generated movie: real movie files in bulk at no cost.
  QString Link(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path);
    EXPECT_EQ(::link(QFile::encodeName(movie).constData(), QFile::encodeName(path).constData()), 0)
        << path.toStdString();
    return path;
  }

  // Presses Cancel in the loading window right after the first item of the load it is shown for.
  static void CancelAfterFirstItem() {
    // The event loop then runs at the load's first yield, whose throttle has surely expired.
    QThread::msleep(15);
    QTimer::singleShot(0, [] {
      if (ProgressWindowSimple* progress = ProgressWindowSimple::Existing()) progress->CancelButton_Action();
    });
  }

  // The state a folder load leaves, for checking what a refused load keeps.
  void PriorFolderList() {
    Module1.MovieFolderitem.Redim(1);
    Module1.MovieFolderitem(0) = FolderItem(fx.Path("old1.mov"));
    Module1.MovieFolderitem(1) = FolderItem(fx.Path("old2.mov"));
    Module1.TotalMovies = 2;
    Module1.lastFolder = FolderItem(fx.Dir());
    w->ListBox1().AddRow("Holidays");
    w->ListBox1().AddRow("Work");
    w->ListBox1().SetSelected(1, true);
    w->FavNameField().SetText("Work");
    Module1.currentFav = 1;
  }
  void ExpectPriorFolderListKept() {
    EXPECT_EQ(Module1.TotalMovies, 2);
    ASSERT_EQ(Module1.MovieFolderitem.Ubound(), 1);
    EXPECT_EQ(Module1.MovieFolderitem(1), FolderItem(fx.Path("old2.mov")));
    EXPECT_EQ(Module1.lastFolder, FolderItem(fx.Dir()));
    EXPECT_FALSE(Module1.iPodIsLoaded);
    EXPECT_FALSE(Module1.iPhotoIsLoaded);
    EXPECT_EQ(showings, 0);
  }
  void ExpectFavoritesCleared() {
    EXPECT_FALSE(w->ListBox1().Selected(0));
    EXPECT_FALSE(w->ListBox1().Selected(1));
    EXPECT_EQ(w->FavNameField().Text(), "");
    EXPECT_EQ(Module1.currentFav, -1);
  }

  static QStringList Listed(const QString& below) {
    QStringList names;
    for (int i = 0; i < Module1.TotalMovies; ++i)
      names << Module1.MovieFolderitem(i).NativePath().mid(below.size() + 1);
    return names;
  }
};
