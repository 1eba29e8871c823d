#include "GridHelpers.h"

#include "platform/desktop/MacAlias.h"
#include "shell/Module1.h"
#include "support/EventLoop.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
QString KavindoFolder() { return SpecialFolder::Preferences().NativePath() + "/Kavindo"; }
QString FavsPath() { return KavindoFolder() + "/FavsFile"; }
QString PrefsPath() { return KavindoFolder() + "/Kavindo Prefs"; }

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

void StartAndClose() {
  Module1 = ModuleState();
  MainWindow::Instance().Close();
  RunEventLoop();
}

struct DamagedStoredFiles : testing::Test {
  void SetUp() override {
    if (MainWindow* open = MainWindow::Existing()) open->Close();
    RunEventLoop();
    QDir(KavindoFolder()).removeRecursively();
    ScriptedDialogs::Install();
  }
  void TearDown() override {
    if (MainWindow* w = MainWindow::Existing()) w->Close();
    RunEventLoop();
    QDir(KavindoFolder()).removeRecursively();
  }
};
} // namespace

// Every single damaged byte of either file: a start and a close rewrite neither file, so whatever the
// damage left readable stays on disk for the next start.
TEST_F(DamagedStoredFiles, AStartAndACloseRewriteNoFileTheUserDidNotChange) {
  {
    MainWindow& w = OpenBrowserWithCells();
    const QString home = TestEnvironment::Home() + "/Favs/";
    for (const char* name : {"Trip", "Work"}) {
      QDir().mkpath(home + name);
      w.CreateFavsAlias(FolderItem(home + name));
    }
    Module1.SlideshowStillDuration = 5;
    Module1.CrawlDeep = false;
    Module1.ExtensionsString = "TXT";
    w.Close();
    RunEventLoop();
  }
  const QByteArray favs = ReadAll(FavsPath());
  const QByteArray prefs = ReadAll(PrefsPath());
  ASSERT_GT(favs.size(), 20);
  ASSERT_GT(prefs.size(), 20);

  struct File {
    QString path;
    QByteArray bytes;
  };
  const File files[] = {{FavsPath(), favs}, {PrefsPath(), prefs}};
  for (const File& damaged : files) {
    for (qsizetype at = 0; at < damaged.bytes.size(); ++at) {
      QByteArray bytes = damaged.bytes;
      bytes[at] = char(~bytes[at]);
      WriteAll(FavsPath(), favs);
      WriteAll(PrefsPath(), prefs);
      WriteAll(damaged.path, bytes);
      StartAndClose();
      const std::string what = QFileInfo(damaged.path).fileName().toStdString() + " byte " + std::to_string(at);
      EXPECT_EQ(ReadAll(damaged.path), bytes) << what;
      for (const File& other : files) {
        if (other.path == damaged.path) continue;
        EXPECT_EQ(ReadAll(other.path), other.bytes) << what;
      }
      EXPECT_FALSE(QFile::exists(FavsPath() + ".damaged")) << what;
    }
  }
}

// Every single damaged byte of the favorites outside their names: a start lists every favorite and
// finds every folder, and a close leaves the file as it was.
TEST_F(DamagedStoredFiles, EveryFavoriteOutlivesADamagedByte) {
  const QString home = TestEnvironment::Home() + "/Favs/";
  const QStringList names = {"Trip", "Work 2026", "Ferien"};
  {
    MainWindow& w = OpenBrowserWithCells();
    for (const QString& name : names) {
      QDir().mkpath(home + name);
      w.CreateFavsAlias(FolderItem(home + name));
    }
    w.Close();
    RunEventLoop();
  }
  const QByteArray favs = ReadAll(FavsPath());
  ASSERT_GT(favs.size(), 100);
  for (qsizetype at = 0; at < favs.size(); ++at) {
    bool inName = false;
    for (const QString& name : names) {
      const qsizetype start = favs.lastIndexOf(name.toUtf8()); // the name field follows the paths
      inName = inName || (at >= start && at < start + name.size());
    }
    if (inName) continue;
    QByteArray bytes = favs;
    bytes[at] = char(~bytes[at]);
    WriteAll(FavsPath(), bytes);
    Module1 = ModuleState();
    MainWindow& w = MainWindow::Instance();
    const std::string what = "byte " + std::to_string(at);
    ASSERT_EQ(Module1.numFavs, names.size()) << what;
    for (int i = 0; i < Module1.numFavs; ++i) {
      EXPECT_EQ(w.ListBox1().Cell(i, 0), names[i]) << what;
      EXPECT_EQ(w.DecodeAliasRecord(Module1.aFavsAlias(i, 0)), FolderItem(home + names[i])) << what;
    }
    w.Close();
    RunEventLoop();
    EXPECT_EQ(ReadAll(FavsPath()), bytes) << what;
    EXPECT_FALSE(QFile::exists(FavsPath() + ".damaged")) << what;
  }
}
