#pragma once

#include "platform/framework/App.h"
#include "shell/PrefsFile.h"
#include "support/EventLoop.h"
#include "support/PrefsBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

// The built program, started by tests in the test's own home and runtime folder. For test programs
// built with KAVINDO_EXECUTABLE (tests/CMakeLists.txt).
namespace ProgramRuns {
// A preferences file that keeps the program from asking any server for a new version.
inline void StoreNoVersionCheck() {
  PrefsFile::Settings s;
  s.autoCheckVersion = false;
  QDir().mkpath(QFileInfo(PrefsPath()).path());
  QFile f(PrefsPath());
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(PrefsFile::Write(App().ShortVersion(), s));
}

// Starts the program with the test's environment.
inline void Start(QProcess& program) {
  program.setProgram(QStringLiteral(KAVINDO_EXECUTABLE));
  program.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start();
  program.waitForStarted();
}

// Runs the event loop until the program has ended or the time is up; false, with the program killed,
// when it still ran.
inline bool WaitForEnd(QProcess& program, int timeoutMs = 30000) {
  if (WaitUntil([&] { return program.state() == QProcess::NotRunning; }, timeoutMs)) return true;
  program.kill();
  program.waitForFinished();
  return false;
}
} // namespace ProgramRuns
