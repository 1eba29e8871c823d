#include "export/ExportSettingsFile.h"
#include "platform/desktop/MacAlias.h"
#include "shell/Module1.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QString folder() { return SpecialFolder::Preferences().Child("Kavindo").NativePath(); }
QString file() { return folder() + "/Kavindo Export Settings"; }

void put(const QByteArray& bytes) {
  QDir().mkpath(folder());
  QFile f(file());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

QByteArray content() {
  QFile f(file());
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(ExportSettingsFile, NoFolderIsCreatedAndTheValueStays) {
  auto& dialogs = ScriptedDialogs::Install();
  ASSERT_FALSE(QDir(folder()).exists());
  Module1.ExportSettings = "kept";
  ReadExportSettings();
  EXPECT_TRUE(QDir(folder()).exists());
  EXPECT_TRUE(QDir(folder()).isEmpty());
  EXPECT_EQ(Module1.ExportSettings, "kept");
  EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST(ExportSettingsFile, EmptyFileEmptiesTheSettings) {
  put(QByteArray());
  Module1.ExportSettings = "before";
  ReadExportSettings();
  EXPECT_EQ(Module1.ExportSettings, "");
}

TEST(ExportSettingsFile, ShorterOverLongerAndEveryByteSurvives) {
  Module1.ExportSettings = QString(500, 'x');
  WriteExportSettings();
  EXPECT_EQ(content().size(), 500);
  QByteArray odd("a\0b\xff\xfe\x80z", 7);
  Module1.ExportSettings = AliasRecordToString(odd);
  WriteExportSettings();
  EXPECT_EQ(content(), odd);
  Module1.ExportSettings.clear();
  ReadExportSettings();
  QByteArray back;
  ASSERT_TRUE(AliasRecordFromString(Module1.ExportSettings, back));
  EXPECT_EQ(back, odd);
}

TEST(ExportSettingsFile, ARestartReadsTheSettingsBack) {
  Module1.ExportSettings = "kavindo-export=1\ncontainer=mov\nvideo.codec=mjpeg\naudio.codec=pcm\n";
  const QString written = Module1.ExportSettings;
  WriteExportSettings();
  Module1 = ModuleState();
  ReadExportSettings();
  EXPECT_EQ(Module1.ExportSettings, written);
}

TEST(ExportSettingsFile, FaultsAreReportedAndLoseNothing) {
  auto& dialogs = ScriptedDialogs::Install();
  // A folder where the file should be: it can be neither read nor replaced.
  QDir().mkpath(file());
  Module1.ExportSettings = "mine";
  ReadExportSettings();
  EXPECT_EQ(Module1.ExportSettings, "mine");
  WriteExportSettings();
  EXPECT_EQ(dialogs.Messages, QStringList({"NilObject in ReadExportSettings", "NilObject in WriteExportSettings"}));
  EXPECT_TRUE(QFileInfo(file()).isDir());
}

} // namespace

namespace {
TEST(ExportSettingsFile, ADamagedFileGivesTheDefaultsAndStaysAsItIs) {
  auto& dialogs = ScriptedDialogs::Install();
  struct Case {
    qint64 size;
    bool read;
  };
  for (const Case c : {Case{ExportSettingsMaximumLength, true}, Case{ExportSettingsMaximumLength + 1, false},
                       Case{qint64(1) << 20, false}}) {
    SCOPED_TRACE(c.size);
    put(QByteArray(int(c.size), 'x'));
    Module1.ExportSettings = "before";
    ReadExportSettings();
    EXPECT_EQ(Module1.ExportSettings, c.read ? QString(int(c.size), 'x') : QString());
    EXPECT_EQ(content(), QByteArray(int(c.size), 'x'));
  }
  // A huge file is not read whole: a sparse 2 GB one is passed over at once.
  {
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_TRUE(f.resize(qint64(2) << 30));
  }
  Module1.ExportSettings = "before";
  ReadExportSettings();
  EXPECT_EQ(Module1.ExportSettings, QString());
  EXPECT_EQ(QFileInfo(file()).size(), qint64(2) << 30);
  EXPECT_TRUE(dialogs.Messages.isEmpty());
  QFile::remove(file());
}
} // namespace
