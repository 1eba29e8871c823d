/*
 * Checks that a fault leaves two traces: a short message for the user, and a line on standard
 * error with the exception's own text and the place it came from. Faults are raised in a guarded
 * body, in a timer's handler and in a thread, and are read back through the scripted dialogs and
 * the captured error output. The last test does the same for file operations, where the trace is
 * the system's error number.
 */
#include "platform/framework/Faults.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/Runtime.h"
#include "platform/framework/Thread.h"
#include "support/EventLoop.h"
#include "support/FileSizeLimit.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/StandardErrorCapture.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {
// ReportFaultIn is given only the handler's name, so it has to be called inside the catch block,
// while the exception is still the current one.
void Guarded(const std::function<void()>& body) {
  try {
    body();
  } catch (const RuntimeException&) {
    Runtime::ReportFaultIn("Read Prefs");
  }
}

class Throwing : public Thread {
protected:
  // The body yields once before it throws, so the fault comes from a thread that is already under
  // way.
  Body Event_Run() override {
    co_await Yield();
    throw OutOfBoundsException("row 7 of 3 in the thread");
  }
};
} // namespace

TEST(FaultLog, AGuardedFaultKeepsItsMessageAndLogsItsOwnTextAndPlace) {
  const struct {
    std::function<void()> fault;
    QString shown;
    QByteArray logged;
  } cases[] = {
      {[] { throw NilObjectException("no preferences folder under the home"); }, "NilObject in Read Prefs",
       "Read Prefs: NilObjectException: no preferences folder under the home"},
      {[] { throw OutOfBoundsException("index 12 past the 4 movies"); }, "OutOfBounds in Read Prefs",
       "Read Prefs: OutOfBoundsException: index 12 past the 4 movies"},
  };
  // Dialogs and capture are set up anew for each case, so the one message expected belongs to this
  // fault.
  for (const auto& c : cases) {
    auto& dialogs = ScriptedDialogs::Install();
    const StandardErrorCapture stderrText;
    Guarded(c.fault);
    EXPECT_EQ(dialogs.Messages, QStringList{c.shown});
    EXPECT_TRUE(stderrText.Text().contains(c.logged)) << stderrText.Text().toStdString();
  }
}

TEST(FaultLog, AFaultThatEscapesAHandlerOrAThreadLogsItsOwnTextAndPlace) {
  auto& dialogs = ScriptedDialogs::Install();
  const StandardErrorCapture stderrText;
  QTimer timer;
  // The log names the timer by its object name, which is how a reader finds the handler that
  // failed.
  timer.setObjectName("VersionTimer");
  timer.setSingleShot(true);
  // Nothing here catches this: it leaves the slot and reaches the runtime from the event loop.
  QObject::connect(&timer, &QTimer::timeout, [] { throw NilObjectException("no version file downloaded"); });
  timer.start(0);
  EXPECT_TRUE(WaitUntil([&] { return !dialogs.Messages.isEmpty(); }));
  const QByteArray handlerLog = stderrText.Text();
  EXPECT_TRUE(handlerLog.contains("NilObjectException: no version file downloaded")) << handlerLog.toStdString();
  EXPECT_TRUE(handlerLog.contains("VersionTimer")) << handlerLog.toStdString();

  // The body runs from the event loop, so the test has to keep that loop turning until the thread
  // has ended.
  auto thread = std::make_shared<Throwing>();
  thread->Run();
  EXPECT_TRUE(WaitUntil([&] { return !thread->IsRunning(); }));
  const QByteArray threadLog = stderrText.Text();
  EXPECT_TRUE(threadLog.contains("a thread's body: OutOfBoundsException: row 7 of 3 in the thread"))
      << threadLog.toStdString();
  // What the user sees is as it was.
  ASSERT_EQ(dialogs.Messages.size(), 2);
  EXPECT_TRUE(dialogs.Messages[0].startsWith("An exception of class NilObjectException was not handled."));
  EXPECT_TRUE(dialogs.Messages[1].startsWith("An exception of class OutOfBoundsException was not handled."));
}

TEST(FaultLog, FileOperationsKeepTheSystemsErrorAndAFailedWriteLogsIt) {
  Fixtures fx;
  const QString dir = fx.Path("files");
  QDir().mkpath(dir);
  QFile(dir + "/taken.mov").open(QIODevice::WriteOnly);

  const struct {
    QString name;
    QString newName;
    // A missing file gives the system's ENOENT. A name with a slash is refused without a system
    // error, so the number is 0 although the rename failed.
    int systemError;
  } renames[] = {{"gone.mov", "back.mov", ENOENT}, {"taken.mov", "a/b.mov", 0}};
  for (const auto& r : renames) {
    FolderItem file(dir + "/" + r.name);
    EXPECT_FALSE(file.SetName(r.newName));
    EXPECT_EQ(file.LastSystemError(), r.systemError) << r.name.toStdString();
  }
  FolderItem gone(dir + "/gone.mov");
  EXPECT_FALSE(gone.Delete());
  EXPECT_EQ(gone.LastSystemError(), ENOENT);
  FolderItem taken(dir + "/taken.mov");
  EXPECT_FALSE(taken.CopyFileTo(FolderItem(dir + "/missing/copy.mov")));
  // The error is kept on the item that was asked to copy, although it is the destination's folder
  // that is missing.
  EXPECT_EQ(taken.LastSystemError(), ENOENT);

  const StandardErrorCapture stderrText;
  {
    // The limit makes the 4096-byte write fail with EFBIG. It is lifted at the end of this block,
    // before the log is examined.
    const FileSizeLimit limit;
    EXPECT_FALSE(FolderItem(dir + "/Kavindo Prefs").WriteReplacing(QByteArray(4096, 'p')));
  }
  const QByteArray log = stderrText.Text();
  EXPECT_TRUE(log.contains("writing " + QFile::encodeName(dir) + "/Kavindo Prefs")) << log.toStdString();
  EXPECT_TRUE(log.contains(QByteArray(std::strerror(EFBIG)) + " (errno " + QByteArray::number(EFBIG) + ")"))
      << log.toStdString();
}
