/*
 * Checks that MainWindow can turn a file into a storable alias record and back again, and that it
 * answers failures silently. CreateAliasRecord gives a string, or "nil" when there is no file to
 * record; DecodeAliasRecord gives the file, or a nil FolderItem. The fixture closes the window
 * after each test.
 */
#include "browser/MainWindow.h"
#include "platform/desktop/MacAlias.h"
#include "shell/Module1.h"
#include "support/EventLoop.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Creates missing parent folders too, and returns the path so that the call can be used inline.
QString makeFile(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write("<plist/>");
  return path;
}

struct AliasRecords : testing::Test {
  MainWindow* w = nullptr;
  void SetUp() override {
    w = &MainWindow::Instance();
    ScriptedDialogs::Install();
  }
  void TearDown() override {
    w->Close();
    RunEventLoop();
  }
};
} // namespace

TEST_F(AliasRecords, NoRecordForNothingOrAMissingFile) {
  EXPECT_EQ(w->CreateAliasRecord(FolderItem()), "nil");
  EXPECT_EQ(w->CreateAliasRecord(FolderItem(TestEnvironment::Home() + "/Pictures/none.xml")), "nil");
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
}

TEST_F(AliasRecords, ARecordLeadsBackToItsFile) {
  const QString library = makeFile(TestEnvironment::Home() + "/Pictures/iPhoto Library/AlbumData.xml");
  const QString record = w->CreateAliasRecord(FolderItem(library));
  EXPECT_NE(record, "nil");
  EXPECT_FALSE(record.isEmpty());
  QByteArray bytes;
  EXPECT_TRUE(AliasRecordFromString(record, bytes)) << "one character per byte";
  EXPECT_EQ(w->DecodeAliasRecord(record), FolderItem(library));

  // Kept in the preferences file and read back at the next start.
  Module1.iPhotoAlias = record;
  w->WritePrefs();
  // Overwritten so that the value compared next can come from the preferences file alone.
  Module1.iPhotoAlias = "nil";
  ASSERT_TRUE(w->ReadPrefs());
  EXPECT_EQ(Module1.iPhotoAlias, record);
  EXPECT_EQ(w->DecodeAliasRecord(Module1.iPhotoAlias), FolderItem(library));
  EXPECT_EQ(Module1.iPhotoAlias, record) << "resolving changes nothing stored";

  // The record is still well formed but its file is gone, which gives nil and no message.
  ASSERT_TRUE(QFile::remove(library));
  EXPECT_EQ(w->DecodeAliasRecord(record), FolderItem());
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
}

TEST_F(AliasRecords, WhatIsNoRecordResolvesToNilSilently) {
  // In turn: the marker for "no record", an empty string, plain text, and data that begins with a
  // zero character.
  for (const QString& record : {QString("nil"), QString(), QString("garbage"), QString(QChar(0)) + "KVAL"})
    EXPECT_EQ(w->DecodeAliasRecord(record), FolderItem()) << record.toStdString();
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
}
