/*
 * Starts this test program again as a child and kills it while it has a file open in a given
 * folder. The parent polls the child's descriptors, stops it, looks again and only then kills it.
 */
#include "support/KillChild.h"

#include "support/OpenFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>

bool KillChildWhileItWritesInto(const QString& test, const QStringList& args, const QString& folder) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("KAVINDO_CHILD_ARGS", args.join('\n'));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  // The filter picks the one test, and the second flag is needed because it is disabled in normal
  // runs.
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + test, "--gtest_also_run_disabled_tests"});
  if (!child.waitForStarted(30000)) return false;
  const pid_t pid = pid_t(child.processId());
  bool caught = false;
  QElapsedTimer clock;
  clock.start();
  while (!caught && child.state() == QProcess::Running && clock.elapsed() < 120000) {
    if (DescriptorsInto(folder, pid) > 0) {
      ::kill(pid, SIGSTOP);
      // Stopped with the file still open: in the middle, for sure.
      caught = DescriptorsInto(folder, pid) > 0;
      // The file was closed between the look and the stop, so the child goes on and the polling
      // resumes.
      if (!caught) ::kill(pid, SIGCONT);
    }
    if (!caught) QThread::usleep(200);
  }
  ::kill(pid, SIGKILL);
  ::kill(pid, SIGCONT);
  child.waitForFinished(60000);
  // Death by signal counts as CrashExit. A child that ended by itself fails this check.
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
  return caught;
}

// Undoes the join by newlines, so an argument must not contain one.
QStringList ChildArgs() {
  const QString args = qEnvironmentVariable("KAVINDO_CHILD_ARGS");
  return args.isEmpty() ? QStringList() : args.split('\n');
}
