#include "browser/MainWindow.h"
#include "platform/framework/Dialogs.h"
#include "shell/Module1.h"
#include "sources/FavoritesFile.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/PrefsBytes.h"
#include "support/RealDisplay.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A message at start-up runs its own event loop while the browser window is still being opened, so
// the resize that reading the stored frame began settles inside it: the stored count survives that.
TEST(StartupMessage, TheStoredPerPageCountSurvivesAMessageAtStartUp) {
  // A frame other than the designed one, "Automatic" off and 24 a page, no update check.
  writeFile(PrefsPath(), fixedPart(60, 80, 1000, 700, false, 24, false).data +
                             Bytes().b(true).str("JPG").b(true).b(true).b(true).b(false).b(false).data +
                             Bytes().i16(3).i32(3).raw("nil").data);
  QByteArray favorites = FavoritesFile::Encode("1.0", {});
  favorites[4] = char(0xFF);
  favorites[5] = char(0xFF);
  writeFile(FavoritesFile::Location().NativePath(), favorites);

  InstallDialogs(nullptr);
  constexpr int BoxUpMs = 2000;
  RealDisplay::TypeKeysLater("Return", BoxUpMs);
  QElapsedTimer clock;
  clock.start();
  MainWindow& w = MainWindow::Instance();
  ASSERT_GE(clock.elapsed(), BoxUpMs - 500) << "no message came up at start";
  ScriptedDialogs& dialogs = ScriptedDialogs::Install();
  ASSERT_EQ(w.Width(), 1000);
  EXPECT_FALSE(w.AutoNumMovies().Value());
  EXPECT_EQ(w.NumDisplayedMoviesField().Text().toStdString(), "24");
  RunEventLoop(300); // any resize still pending settles

  Fixtures fixtures;
  const QString movie = fixtures.Make("m.mov", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-c:v",
                                                "libx264", "-pix_fmt", "yuv420p", "-preset", "ultrafast"});
  const QString folder = TestEnvironment::Home() + "/Movies/Many";
  CopyMovie(movie, folder, Numbered(24));
  w.Event_DropObject({FolderItem(folder)});
  ASSERT_TRUE(WaitUntil([&] { return Module1.TotalMovies == 24 && w.ThumbText(23).Visible(); }));
  EXPECT_EQ(Module1.numDisplayedMovies, 24);
  EXPECT_EQ(w.NumDisplayedMoviesField().Text().toStdString(), "24");
  EXPECT_EQ(w.ThumbText(0).Text(), "m000.mov");
  EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join(" | ").toStdString();
}
} // namespace
