#include "shell/SingleInstance.h"
#include "support/EventLoop.h"
#include "support/PrefsBytes.h"
#include "support/ProgramRuns.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// What a run that crashed leaves: a socket file nobody listens on.
void leaveStaleSocket(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  ASSERT_LT(name.size(), static_cast<qsizetype>(sizeof address.sun_path));
  std::copy(name.begin(), name.end(), address.sun_path);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

struct ListeningHere {
  ~ListeningHere() { SingleInstance::Stop(); }
};
} // namespace

// This process is the running copy; the program started again asks it to come forward and ends at once
// with status 0, without opening a window or touching the stored files.
TEST(SingleInstance, ALaterStartAsksTheRunningCopyToComeForwardAndEnds) {
  for (const bool stale : {false, true}) {
    const ListeningHere listening;
    ProgramRuns::StoreNoVersionCheck();
    const QString path = SingleInstance::SocketPath();
    ASSERT_FALSE(path.isEmpty());
    QFile::remove(path);
    if (stale) leaveStaleSocket(path);
    int requests = 0;
    ASSERT_FALSE(SingleInstance::HandOff([&] { ++requests; })) << "stale " << stale;
    EXPECT_TRUE(QFileInfo(path).exists());

    QProcess second;
    ProgramRuns::Start(second);
    ASSERT_TRUE(ProgramRuns::WaitForEnd(second)) << "the second start kept running; stale " << stale;
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(requests, 1) << "stale " << stale;
    EXPECT_FALSE(QFile::exists(QFileInfo(PrefsPath()).path() + "/FavsFile")) << "the browser never opened";
  }
  EXPECT_FALSE(QFileInfo::exists(SingleInstance::SocketPath())) << "stopping removes the socket";
}

// Two starts of the program itself: the second ends with status 0 while the first runs on.
TEST(SingleInstance, TheProgramStartedTwiceRunsOnce) {
  ProgramRuns::StoreNoVersionCheck();
  QProcess first;
  ProgramRuns::Start(first);
  const QString path = SingleInstance::SocketPath();
  ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(path) || first.state() == QProcess::NotRunning; }, 30000));
  ASSERT_EQ(first.state(), QProcess::Running);

  QProcess second;
  ProgramRuns::Start(second);
  EXPECT_TRUE(ProgramRuns::WaitForEnd(second));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  first.terminate();
  EXPECT_TRUE(ProgramRuns::WaitForEnd(first));
  EXPECT_EQ(first.exitCode(), 0);
  EXPECT_FALSE(QFileInfo::exists(path));
}
