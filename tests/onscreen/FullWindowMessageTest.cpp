#include "platform/framework/Basics.h"
#include "platform/framework/Dialogs.h"
#include "platform/media/MpvEngine.h"
#include "playback/FullWindow.h"
#include "shell/Module1.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/RealDisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
QString clip(Fixtures& fixtures, const QString& name, double seconds) {
  return fixtures.Make(name, {"-f", "lavfi", "-i", QString("testsrc=size=320x240:rate=25:duration=%1").arg(seconds),
                              "-c:v", "libx264", "-pix_fmt", "yuv420p", "-preset", "ultrafast"});
}

// The first 64 KiB of an MP4 whose index comes after its samples: no movie opens from it.
QString truncatedMp4(Fixtures& fixtures, const QString& name) {
  const QString whole = clip(fixtures, "whole " + name, 6);
  QFile in(whole);
  EXPECT_TRUE(in.open(QIODevice::ReadOnly));
  EXPECT_GT(in.size(), 64 * 1024);
  QFile out(fixtures.Path(name));
  EXPECT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(in.read(64 * 1024));
  return out.fileName();
}

bool playerClosed() { return FullWindow::Existing() == nullptr || FullWindow::Existing()->IsClosed(); }

// The corrupt-movie message of the full-screen player stays up while the slideshow's time passes
// behind it: the player neither moves on nor closes under the box, and closes once it is answered.
TEST(FullWindowMessage, TheSlideshowWaitsForTheCorruptMovieMessage) {
  MpvEnginePool::SetAudioOutput("null");
  Fixtures fixtures;
  const QStringList movies = {clip(fixtures, "m1 long.mp4", 40), truncatedMp4(fixtures, "m2 truncated.mp4"),
                              clip(fixtures, "m3 short.mp4", 1)};
  Module1.CR = Chr(13);
  Module1.SlideShowIsAuto = true;
  Module1.SlideshowStillDuration = 3;
  Module1.MovieFolderitem.Redim(int(movies.size()) - 1);
  for (int i = 0; i < movies.size(); ++i)
    Module1.MovieFolderitem(i) = FolderItem(movies[i]);
  Module1.TotalMovies = int(movies.size());
  Module1.CurrentMovie = 1;
  Module1.CurrentPos = 0;

  FullWindow& player = FullWindow::Instance();
  player.Show();
  ASSERT_EQ(player.MoviePlayer1().Movie(), nullptr);
  ASSERT_TRUE(RealDisplay::WaitForFrame(player.Native()));
  ASSERT_TRUE(WaitUntil([&] { return player.Native()->isActiveWindow(); }));
  ASSERT_EQ(Module1.CurrentMovie, 1);
  // The empty player's still time begins again now, so the Up comes well inside it however long the
  // window took to come up.
  player.StillStartTime = 0;

  InstallDialogs(nullptr);
  // Long enough for the empty player's still time and all of the short movie to pass behind the box.
  constexpr int BoxUpMs = 5500;
  struct Seen {
    QString boxText;
    bool playerOpen = false;
    int movie = -1;
  } seen;
  QTimer::singleShot(BoxUpMs - 500, qApp, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) seen.boxText = box->text();
    seen.playerOpen = !playerClosed();
    seen.movie = Module1.CurrentMovie;
  });
  RealDisplay::TypeKeysLater("Return", BoxUpMs);
  QElapsedTimer clock;
  clock.start();
  RealDisplay::TypeKeys("Up");
  ASSERT_TRUE(WaitUntil(playerClosed, BoxUpMs + 10000));
  EXPECT_GE(clock.elapsed(), BoxUpMs - 500) << "the player closed before its message was answered";

  EXPECT_TRUE(seen.boxText.startsWith("Corrupt Movie\n\nThis movie appears to be corrupt"))
      << seen.boxText.toStdString();
  EXPECT_TRUE(seen.playerOpen);
  EXPECT_EQ(seen.movie, 1) << "the slideshow moved on behind the message";
  EXPECT_FALSE(Module1.FullWindowIsOpen);
  RunEventLoop(50);
  EXPECT_EQ(FullWindow::Existing(), nullptr);
  MpvEnginePool::Clear();
}
} // namespace
