#include "GridHelpers.h"

#include "browser/PageMedia.h"
#include "browser/ProgressWindowSimple.h"
#include "platform/framework/Runtime.h"
#include "support/EventLoop.h"
#include "support/ScriptedDialogs.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>

// Closing, quitting and a second load while a load or page display lets the event loop run.
namespace {
void MakeTree(const QString& root, int folders, int files) {
  for (int d = 0; d < folders; ++d)
    for (int f = 0; f < files; ++f)
      Touch(QString("%1/d%2/f%3.mov").arg(root).arg(d).arg(f));
}

// A fast movie test, asked on the media workers. `during`, when given, runs on the event thread once
// the crawl's first batch has been tested: the crawl is then still walking, and since the batch took
// longer than the crawl's yield interval, its next yield runs the timer. So it lands inside the crawl on
// any machine.
struct StandIn {
  explicit StandIn(std::function<void()> during = nullptr) {
    PageMedia::SetMovieFileTest([this](const FolderItem& f) {
      if (!tested_.exchange(true)) QThread::msleep(20);
      return f.Name().endsWith(".mov");
    });
    if (!during) return;
    QObject::connect(&timer_, &QTimer::timeout, [this, during] {
      if (!tested_) return;
      timer_.stop();
      during();
    });
    timer_.start(0);
  }
  ~StandIn() { PageMedia::SetMovieFileTest(nullptr); }

private:
  std::atomic<bool> tested_ = false;
  QTimer timer_;
};

// Notes whether the window's widgets went while `inside` was set.
struct DeletionWatch {
  bool inside = false;
  bool deletedInside = false;
  bool deleted = false;
  explicit DeletionWatch(MainWindow& w) {
    QObject::connect(w.Native(), &QObject::destroyed, [this] {
      deleted = true;
      deletedInside = inside;
    });
  }
};
} // namespace

TEST(Reentry, ClosingDuringAPageDisplayWaitsForItToEnd) {
  auto& dialogs = ScriptedDialogs::Install();
  StandIn standIn;
  QTemporaryDir dir;
  MakeTree(dir.path(), 1, 40);
  MainWindow& w = OpenBrowserWithCells();
  Module1.MovieFolderitem.Redim(10000);
  Module1.MovieFolderItemLabel.Redim(10000);
  w.Crawl(FolderItem(dir.path()));
  ASSERT_EQ(Module1.TotalMovies, 40); // none opens as a movie: the page would say so, unless closed
  DeletionWatch watch(w);
  QTimer::singleShot(0, [&] { w.Close(); });
  QThread::msleep(20);
  watch.inside = true;
  EXPECT_NO_THROW(w.DisplayMovies());
  watch.inside = false;
  EXPECT_FALSE(watch.deletedInside);
  EXPECT_EQ(MainWindow::Existing(), nullptr);
  EXPECT_TRUE(dialogs.Messages.isEmpty()) << "a closed window reports nothing";
  EXPECT_TRUE(WaitUntil([&] { return watch.deleted; }));
}

TEST(Reentry, QuitDuringACrawlEndsTheLoadWithoutTouchingAGoneWindow) {
  ScriptedDialogs::Install();
  StandIn standIn([] { Runtime::Quit(0); });
  QTemporaryDir dir;
  MakeTree(dir.path(), 300, 3);
  MainWindow& w = OpenBrowserWithCells();
  DeletionWatch watch(w);
  watch.inside = true;
  EXPECT_NO_THROW(w.LoadNewMovies(FolderItem(dir.path())));
  watch.inside = false;
  EXPECT_FALSE(watch.deletedInside);
  EXPECT_EQ(MainWindow::Existing(), nullptr);
  EXPECT_LT(Module1.TotalMovies, 900) << "the quit ended the crawl";
  EXPECT_TRUE(WaitUntil([&] { return watch.deleted; }));
}

TEST(Reentry, ALoadDroppedWhileOneRunsNeverMixesTheLists) {
  auto& dialogs = ScriptedDialogs::Install();
  QTemporaryDir a, b;
  MakeTree(a.path(), 3000, 1);
  MakeTree(b.path(), 1, 5);
  MainWindow& w = OpenBrowserWithCells();
  bool dropped = false;
  bool progressShown = false;
  // Inside the first load's crawl: Cancel, then a folder dropped at once.
  StandIn standIn([&] {
    ProgressWindowSimple* progress = ProgressWindowSimple::Existing();
    progressShown = progress != nullptr;
    if (progress) progress->CancelButton_Action();
    dropped = true;
    w.Event_DropObject({FolderItem(b.path())});
  });
  w.LoadNewMovies(FolderItem(a.path()));
  RunEventLoop(20);
  ASSERT_TRUE(dropped);
  EXPECT_TRUE(progressShown);
  EXPECT_EQ(Module1.lastFolder, FolderItem(a.path())) << "the second load was refused";
  EXPECT_LT(Module1.TotalMovies, 3000) << "the cancel ended the crawl";
  for (int i = 0; i < Module1.TotalMovies; ++i) {
    ASSERT_FALSE(Module1.MovieFolderitem(i).IsNil()) << i;
    EXPECT_TRUE(Module1.MovieFolderitem(i).NativePath().startsWith(a.path())) << i;
  }
  EXPECT_FALSE(Module1.CancelList);
  for (const QString& message : dialogs.Messages)
    EXPECT_FALSE(message.startsWith("An exception")) << message.toStdString();
  w.Close();
  RunEventLoop();
}

TEST(Reentry, ADropWhileALoadRunsLeavesTheFavoritesAsTheyAre) {
  ScriptedDialogs::Install();
  QTemporaryDir a, b;
  MakeTree(a.path(), 300, 3);
  MakeTree(b.path(), 1, 5);
  MainWindow& w = OpenBrowserWithCells();
  w.ListBox1().DeleteAllRows();
  w.ListBox1().AddRow("Holiday");
  bool dropped = false;
  StandIn standIn([&] {
    // The favorite chosen while the first load runs.
    w.ListBox1().SetSelected(0, true);
    w.FavNameField().SetText("Holiday");
    w.FavNameField().SetVisible(true);
    Module1.currentFav = 0;
    dropped = true;
    w.Event_DropObject({FolderItem(b.path())});
    w.LoadNewMovies(); // the Load button's dialog is not even shown
  });
  w.LoadNewMovies(FolderItem(a.path()));
  ASSERT_TRUE(dropped);
  EXPECT_EQ(Module1.lastFolder, FolderItem(a.path()));
  EXPECT_EQ(Module1.TotalMovies, 900);
  EXPECT_TRUE(w.ListBox1().Selected(0));
  EXPECT_EQ(w.FavNameField().Text(), "Holiday");
  EXPECT_TRUE(w.FavNameField().Visible());
  EXPECT_EQ(Module1.currentFav, 0);
  EXPECT_TRUE(ScriptedDialogs::Current().Prompts.isEmpty());
  w.Close();
  RunEventLoop();
}
