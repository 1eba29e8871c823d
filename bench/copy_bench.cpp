// Copy & Rename of a 1 GB file, within the temporary folder's file system and to /dev/shm, against
// cp in the same run; and the longest pause of the event loop while the command copies.
#include "browser/GridHelpers.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {
constexpr qint64 fileBytes = qint64(1) << 30;

// Writes 1024 blocks of 1 MiB and returns false on the first short write, so main never times a
// copy of a partial source.
bool MakeFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  QByteArray block(1 << 20, '\0');
  for (int i = 0; i < block.size(); ++i)
    block[i] = char(i * 31 + i / 977);
  for (qint64 done = 0; done < fileBytes; done += block.size()) {
    // The shift gives the block's number, so neighbouring blocks differ in their first byte; the
    // value repeats after 256 blocks.
    block[0] = char(done >> 20);
    if (f.write(block) != block.size()) return false;
  }
  return f.flush();
}

// The sync is part of the measured time and the removal is not. The copy has to go, because main
// gives the same target path to CommandMs next.
double CpMs(const QString& from, const QString& to) {
  QElapsedTimer t;
  t.start();
  QProcess::execute("cp", {"--", from, to});
  QProcess::execute("sync", {"--", to}); // fsync of the copy, as the command does
  const double ms = t.nsecsElapsed() / 1e6;
  QFile::remove(to);
  return ms;
}

// The command itself, with the event loop's longest gap between 10 ms ticks.
double CommandMs(MainWindow& w, const QString& from, const QString& to, double& longestPauseMs) {
  Module1.MovieFolderitem(0) = FolderItem(from);
  ScriptedDialogs& dialogs = ScriptedDialogs::Install();
  // The target is set up as the dialog's answer beforehand, so the command can run through without
  // a user.
  dialogs.Files = {FolderItem(to)};
  w.currentCMMClickIndex = 0;
  QElapsedTimer tick;
  tick.start();
  longestPauseMs = 0;
  QTimer ticker;
  ticker.setInterval(10);
  // Each tick records the time since the one before and restarts the clock, so the usual 10 ms
  // interval is part of every figure. The lambda refers to locals of this function; the ticker is
  // a local too, so the connection ends with them.
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    longestPauseMs = std::max(longestPauseMs, tick.nsecsElapsed() / 1e6);
    tick.restart();
  });
  ticker.start();
  QElapsedTimer t;
  t.start();
  // A doubled ampersand is how Qt menu texts write a single one. The clock stops when the call
  // returns, and the size check below expects the whole copy to be there by then.
  w.ThumbContextualMenu_Action("Copy && Rename");
  const double ms = t.nsecsElapsed() / 1e6;
  if (!dialogs.Messages.isEmpty()) std::printf("  message: %s\n", qPrintable(dialogs.Messages.join(" | ")));
  if (QFileInfo(to).size() != fileBytes) std::printf("  the copy is not whole\n");
  QFile::remove(to);
  return ms;
}
} // namespace

int main(int argc, char** argv) {
  TestEnvironment environment(argc, argv);
  QTemporaryDir tmp;
  const QString source = tmp.path() + "/source.mov";
  if (!MakeFile(source)) {
    std::printf("could not make the 1 GB source\n");
    return 1;
  }
  MainWindow& w = OpenBrowserWithCells();
  Module1.MovieFolderitem.Redim(0);
  Module1.MovieFolderItemLabel.Redim(0);
  Module1.TotalMovies = 1;
  Module1.lastFolder = FolderItem(tmp.path());
  QTemporaryDir shm("/dev/shm/kavindo-copy-bench-XXXXXX");
  bool met = true;
  for (const QString& folder : {tmp.path(), shm.path()}) {
    const QString target = folder + "/copy.mov";
    const double cp = CpMs(source, target);
    double pause = 0;
    const double ours = CommandMs(w, source, target, pause);
    const double ratio = ours / cp;
    // Both limits must hold in both folders: with cp at 1000 ms the command may take up to 1150
    // ms.
    const bool ok = ratio <= 1.15 && pause <= 100;
    met = met && ok;
    std::printf("copy 1 GB to %s: cp %.0f ms, Copy & Rename %.0f ms, ratio %.2f (target <= 1.15), longest event-loop "
                "pause %.0f ms (target <= 100): %s\n",
                qPrintable(folder), cp, ours, ratio, pause, ok ? "met" : "NOT met");
  }
  std::printf("%s\n", met ? "met" : "NOT met");
  // A missed target shows only in the printed text; the exit code is 1 only when the source could
  // not be made.
  return 0;
}
