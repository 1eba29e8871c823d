/*
 * Makes a preferences write fail under a file size limit, then checks the one message shown and
 * the details sent to standard error: the fault's text, the path and the system error.
 */
#include "browser/MainWindow.h"
#include "support/EventLoop.h"
#include "support/FileSizeLimit.h"
#include "support/PrefsBytes.h"
#include "support/ScriptedDialogs.h"
#include "support/StandardErrorCapture.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

// The user is told only "NilObject in Write Prefs"; the fault log says which write failed and why.
TEST(PrefsFaultLog, AFailedWriteLogsTheFaultsTextThePathAndTheSystemsError) {
  MainWindow& w = MainWindow::Instance();
  auto& dialogs = ScriptedDialogs::Install();
  const StandardErrorCapture stderrText;
  {
    // The limit lasts just for the write; it is lifted before the captured log is read and the
    // folder removed.
    const FileSizeLimit limit;
    w.WritePrefs();
  }

  EXPECT_EQ(dialogs.Messages, QStringList{"NilObject in Write Prefs"});
  const QByteArray log = stderrText.Text();
  EXPECT_TRUE(log.contains("Write Prefs: NilObjectException: the preferences file could not be written"))
      << log.toStdString();
  EXPECT_TRUE(log.contains("writing " + QFile::encodeName(PrefsPath()) + ": ")) << log.toStdString();
  EXPECT_TRUE(log.contains(QByteArray(std::strerror(EFBIG)) + " (errno " + QByteArray::number(EFBIG) + ")"))
      << log.toStdString();
  QDir(QFileInfo(PrefsPath()).path()).removeRecursively();
  w.Close();
  RunEventLoop();
}
