#include "GridHelpers.h"

#include "platform/desktop/MacAlias.h"
#include "shell/Module1.h"
#include "shell/PrefsFile.h"
#include "support/EventLoop.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
      EXPECT_FALSE(QFile::exists(PrefsPath() + ".damaged")) << what;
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

// A preferences file damaged in its last group: every field before the damage is the user's, the start
// says the file is damaged, and the bytes are kept beside it before anything is written over them.
TEST_F(DamagedStoredFiles, APreferencesFileReadInPartKeepsEveryFieldAndItsBytes) {
  PrefsFile::Settings stored;
  stored.autoCheckVersion = false;
  stored.extensions = "TXT";
  stored.crawlDeep = false;
  stored.stillDuration = 7;
  stored.alias = "record";
  QByteArray bytes = PrefsFile::Write("1.0", stored);
  // The high byte of the record's length: the length runs past the end.
  bytes[bytes.size() - 10] = char(~bytes[bytes.size() - 10]);
  QDir().mkpath(KavindoFolder());
  WriteAll(PrefsPath(), bytes);

  StartAndClose();
  EXPECT_EQ(ScriptedDialogs::Current().Messages, QStringList{"OutOfBounds in Read Prefs"});
  EXPECT_EQ(ReadAll(PrefsPath()), bytes) << "a close with nothing changed rewrites nothing";
  EXPECT_FALSE(QFile::exists(PrefsPath() + ".damaged"));

  Module1 = ModuleState();
  MainWindow& w = MainWindow::Instance();
  EXPECT_FALSE(Module1.AutoCheckVersion);
  EXPECT_EQ(Module1.ExtensionsString, "TXT");
  EXPECT_FALSE(Module1.CrawlDeep);
  EXPECT_EQ(Module1.SlideshowStillDuration, 7) << "read whole before the damaged length";
  EXPECT_EQ(Module1.iPhotoAlias, "nil");
  Module1.PlayOnRollover = false;
  w.Close();
  RunEventLoop();

  EXPECT_EQ(ReadAll(PrefsPath() + ".damaged"), bytes);
  const PrefsFile::Stored now = PrefsFile::Read(ReadAll(PrefsPath()));
  EXPECT_FALSE(now.damaged);
  EXPECT_EQ(now.autoCheckVersion, false);
  EXPECT_EQ(now.extensions, "TXT");
  EXPECT_EQ(now.crawlDeep, false);
  EXPECT_EQ(now.stillDuration, 7);
  EXPECT_EQ(now.playOnRollover, false);
}

// A FIFO in the file's place cannot be read: no writer replaces it, not closing, not a session save,
// not the settings window's OK or Restore Defaults; those two say so.
TEST_F(DamagedStoredFiles, NoWriterReplacesAPreferencesFileTheStartCouldNotRead) {
  QDir().mkpath(KavindoFolder());
  ASSERT_EQ(::mkfifo(QFile::encodeName(PrefsPath()).constData(), 0600), 0);
  const auto stillAFifo = [] {
    struct stat st {};
    return ::lstat(QFile::encodeName(PrefsPath()).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
  };
  Module1 = ModuleState();
  MainWindow& w = MainWindow::Instance();
  EXPECT_EQ(ScriptedDialogs::Current().Messages, QStringList{"NilObject in Read Prefs"});
  Module1.SlideshowStillDuration = 9;

  w.SavePrefs();
  EXPECT_TRUE(stillAFifo()) << "the session save";
  w.WritePrefs();
  EXPECT_TRUE(stillAFifo()) << "the settings window's OK";
  w.RestoreDefaults();
  EXPECT_TRUE(stillAFifo()) << "Restore Defaults";
  EXPECT_EQ(ScriptedDialogs::Current().Messages,
            (QStringList{"NilObject in Read Prefs", "NilObject in Write Prefs", "NilObject in Write Prefs"}));
  w.Close();
  RunEventLoop();
  EXPECT_TRUE(stillAFifo()) << "closing";
  EXPECT_EQ(QDir(KavindoFolder()).entryList(QDir::Files | QDir::System), (QStringList{"FavsFile", "Kavindo Prefs"}));
}
