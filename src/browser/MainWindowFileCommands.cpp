/*
 * Fills the context menu of a movie cell and carries out the chosen row, which is recognised by
 * its text. A cell's file is entry Module1.FirstMovie + cell of the movie list. Copies and moves
 * run on a worker thread behind a progress window, and their failures reach the user through
 * reportFailure. Dialogs and yields let other handlers run, so the commands check IsClosed before
 * they go on using the window. Commands that take a file off the page reload the folder or put the
 * moved file in its place.
 */
#include "browser/MainWindow.h"
#include "browser/PageMedia.h"
#include "browser/ProgressWindowSimple.h"
#include "platform/desktop/FinderLabel.h"
#include "platform/desktop/Trash.h"
#include "platform/framework/Basics.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/FaultLog.h"
#include "playback/SingleWindow.h"
#include "shell/Module1.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <sys/stat.h>
#include <thread>

namespace {
// One colour row of the menu: text is both what the menu shows and what ThumbContextualMenu_Action
// compares, label the number written to the file. The numbers follow MainWindow::FinderLabel, not
// the menu order: "Red" is 6, which is painted as (255, 91, 89), and 0 paints nothing.
struct LabelRow {
  const char* text;
  int label;
};
constexpr LabelRow labelRows[] = {{"No Color Label", 0}, {"Red", 6},  {"Orange", 7}, {"Yellow", 5},
                                  {"Green", 2},          {"Blue", 4}, {"Purple", 3}, {"Grey", 1}};

// Codes 100 to 105 have texts of their own and are matched first. Another positive code is read as
// an errno, so 13 gives the system's text for EACCES; zero or a negative code is shown as a
// number, such as "Error -3."
QString reasonFor(int code) {
  switch (code) {
  case 100: return QStringLiteral("The folder does not exist.");
  case 101: return QStringLiteral("The file does not exist.");
  case 102: return QStringLiteral("Access was denied.");
  case 103: return QStringLiteral("There is not enough memory.");
  case 104: return QStringLiteral("The file is in use.");
  case 105: return QStringLiteral("The name is already taken or cannot be used.");
  default: return code > 0 ? QString::fromLocal8Bit(std::strerror(code)) : QStringLiteral("Error %1.").arg(code);
  }
}

// systemError, the errno behind reason when there is one, goes to the fault log only.
void reportFailure(const QString& title, const QString& name, const QString& reason, int systemError = 0) {
  LogFault(title, name + ": " + reason, systemError);
  MsgBox(title + Module1.CR + Module1.CR + name + ": " + reason);
}

// A chosen name that is taken, the movie's own included, is refused before anything starts.
bool refuseTakenName(const FolderItem& chosen, const QString& title) {
  const QFileInfo info(chosen.NativePath());
  // exists() follows a symbolic link and is false when its target is gone; isSymLink() catches
  // that case, where the name is taken all the same.
  if (!info.exists() && !info.isSymLink()) return false;
  reportFailure(title, chosen.Name(), QStringLiteral("A file of that name exists already."));
  return true;
}

// Runs a copy or move on a worker while the event loop runs, so the progress window keeps painting;
// its Cancel stops the copy.
bool runOnWorker(FolderItem& source, const FolderItem& destination, bool move) {
  // Cleared before the start, or a Cancel left from an earlier run would stop this one at once.
  Module1.CancelList = false;
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
  bool ok = false;
  // The thread works on its own FolderItem. source takes it over after the join, so callers find
  // the moved file or the error codes there.
  FolderItem worker = source;
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(10);
  // The timer runs on the calling thread and passes Cancel on through an atomic within about 10
  // ms. Polling done also ends the loop when the worker finished before exec() began.
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (Module1.CancelList) cancel = true;
    if (done) loop.quit();
  });
  std::thread thread([&] {
    // ok needs no atomic: it is written before done is set and read only after join().
    ok = move ? worker.MoveFileTo(destination, &cancel) : worker.CopyFileTo(destination, &cancel);
    done = true;
  });
  poll.start();
  loop.exec();
  thread.join();
  Module1.CancelList = false;
  source = worker;
  return ok;
}

// Why the copy of a move across volumes cannot stand in for the original; empty when it can.
QString copyMissing(const FolderItem& original, const FolderItem& copy) {
  struct stat from {
  }, to{};
  // lstat does not follow links, so a symbolic link at the chosen name does not count as the copy;
  // it has to be a regular file.
  if (::lstat(copy.NativeBytes().constData(), &to) != 0 || !S_ISREG(to.st_mode))
    return QStringLiteral("The copy is missing.");
  // An original of 700 bytes with a copy of 512 is refused here, and MoveAndRename then leaves the
  // original alone.
  if (::lstat(original.NativeBytes().constData(), &from) == 0 && from.st_size != to.st_size)
    return QStringLiteral("The copy is not the size of the original.");
  return QString();
}

void showProgress(MainWindow& w, const QString& text) {
  ProgressWindowSimple& progress = ProgressWindowSimple::Instance();
  progress.ShowWithin(w);
  progress.CopyStatic().SetText(text);
  progress.UpdateNow();
}

void closeProgress() {
  // Existing() rather than Instance(), so that no window is created just to be closed.
  if (ProgressWindowSimple* progress = ProgressWindowSimple::Existing()) progress->Close();
}
} // namespace

void MainWindow::ThumbContextualMenu_Open() {
  ContextualMenu& menu = ThumbContextualMenu();
  menu.DeleteAllRows();
  menu.AddRow("");
  menu.AddRow("Open in Single Window");
  menu.AddRow("Show in Finder");
  menu.AddSeparator();
  for (const LabelRow& row : labelRows)
    menu.AddRow(row.text);
  menu.AddSeparator();
  menu.AddRow("Copy && Rename");
  menu.AddSeparator();
  menu.AddRow("Move && Rename");
  menu.AddSeparator();
  menu.AddRow("Move to Trash");
}

void MainWindow::ThumbContextualMenu_Action(const QString& text) {
  if (currentCMMClickIndex == -1) return;
  const int i = currentCMMClickIndex;
  if (text == "Open in Single Window") return OpenInSingleWindow(i);
  if (text == "Show in Finder") return Module1.ShowFolderitem(Module1.MovieFolderitem(Module1.FirstMovie + i));
  for (const LabelRow& row : labelRows) {
    if (text != row.text) continue;
    currentCMMClickIndex = -1;
    if (!FinderLabelWrite(i, row.label)) return;
    // The list's label changes only after the file has taken it. LabelCanvas_Paint reads this
    // entry, so it must be set before the refresh.
    Module1.MovieFolderItemLabel(Module1.FirstMovie + i) = row.label;
    LabelCanvas(i).Refresh();
    UpdateNow();
    return;
  }
  if (text == "Copy && Rename") return CopyAndRename(i);
  if (text == "Move && Rename") return MoveAndRename(i);
  if (text == "Move to Trash") return MoveCellToTrash(i);
}

bool MainWindow::FinderLabelWrite(int cell, int label) {
  const FolderItem file = Module1.MovieFolderitem(Module1.FirstMovie + cell);
  if (SetFinderLabelMBS(file, label)) return true;
  reportFailure("The colour label could not be set.", file.Name(),
                QStringLiteral("The file system does not keep a label for this file."));
  return false;
}

void MainWindow::OpenInSingleWindow(int cell) {
  const BusyScope busy(*this);
  for (int j = 0; j < Module1.numDisplayedMovies; ++j) {
    ThumbMovie(j).Stop();
    YieldToEventLoop();
    if (IsClosed()) return;
  }
  // The single window is shown after these are set: with FirstMovie 20, cell 3 makes CurrentMovie
  // 23.
  Module1.CurrentMovie = Module1.FirstMovie + cell;
  Module1.CurrentPos = CInt(ThumbMovie(cell).Position());
  if (Module1.SingleWindowIsOpen) {
    SingleWindow& single = SingleWindow::Instance();
    single.DisplayNewSingle();
    single.Show();
    single.MoviePlayer1().Play();
    single.IsPlaying = true;
  } else {
    SingleWindow::Instance().Show();
  }
}

void MainWindow::CloseSingleWindowIfOpen() {
  if (!Module1.SingleWindowIsOpen) return;
  if (SingleWindow* single = SingleWindow::Existing()) single->Close();
}

void MainWindow::CopyAndRename(int cell) {
  FolderItem source = Module1.MovieFolderitem(Module1.FirstMovie + cell);
  SaveAsOptions options;
  options.Title = "Copy & Rename";
  options.Prompt = "Enter a filename";
  options.ActionButtonCaption = "Copy";
  options.SuggestedName = source.Name();
  const FolderItem chosen = CurrentDialogs().SaveAs(options);
  if (chosen.IsNil() || IsClosed()) return;
  const QString failed = "The movie could not be copied.";
  if (refuseTakenName(chosen, failed)) return;
  const BusyScope busy(*this);
  showProgress(*this, "Copying....");
  const bool ok = runOnWorker(source, chosen, false);
  closeProgress();
  // A cancelled copy ends without a message, since the user asked for it. The page is not reloaded
  // in either case.
  if (!ok && source.LastErrorCode() != FolderItem::CancelledCode)
    reportFailure(failed, source.Name(), reasonFor(source.LastErrorCode()), source.LastSystemError());
}

void MainWindow::MoveAndRename(int cell) {
  if (Module1.iPodIsLoaded) return MsgBox("Files can not be moved from an iPod. They must be copied.");
  if (Module1.iPhotoIsLoaded) return MsgBox("Files can not be moved from the iPhoto Library. They must be copied.");
  const int index = Module1.FirstMovie + cell;
  FolderItem source = Module1.MovieFolderitem(index);
  SaveAsOptions options;
  options.Title = "Move & Rename";
  options.Prompt = "Enter a filename";
  options.ActionButtonCaption = "Move";
  options.SuggestedName = source.Name();
  options.InitialFolder = Module1.lastFolder;
  const FolderItem chosen = CurrentDialogs().SaveAs(options);
  if (chosen.IsNil() || IsClosed()) return;
  const QString failed = "The movie could not be moved.";
  if (refuseTakenName(chosen, failed)) return;
  const BusyScope busy(*this);
  showProgress(*this, "Moving....");
  // runOnWorker overwrites source, so the old path is kept for the messages, the check of the copy
  // and the delete.
  const FolderItem original = source;
  const bool moved = runOnWorker(source, chosen, true);
  const int code = source.LastErrorCode();
  if (moved) {
    // The moved file takes its entry's place and the cell shows it under its new name.
    closeProgress();
    Module1.MovieFolderitem(index) = source;
    ThumbText(cell).SetText(source.Name());
    // One file is opened, so the callback ignores its index and names the cell that was clicked.
    PageMedia::OpenInto({source}, [this, cell](int) -> MoviePlayer& { return ThumbMovie(cell); });
    return;
  }
  // DifferentVolumesCode is no plain failure: the file has been copied to the chosen place and the
  // original is still there. The question that follows decides whether the original goes; on No
  // both files stay.
  if (code != FolderItem::DifferentVolumesCode) {
    closeProgress();
    if (code != FolderItem::CancelledCode)
      reportFailure(failed, original.Name(), reasonFor(code), source.LastSystemError());
    return;
  }
  const bool yes = CurrentDialogs().AskYesNo(
      "The source and destination volumes are different. Are you sure you want to Move instead of Copy?", false);
  if (IsClosed()) return closeProgress();
  if (!yes) return closeProgress();
  // The copy may have gone while the question was up (a stick pulled out): the original goes only
  // while a whole copy is there.
  if (const QString missing = copyMissing(original, chosen); !missing.isEmpty()) {
    closeProgress();
    return reportFailure("The movie could not be moved; the original stays.", chosen.Name(), missing);
  }
  // The cell's player lets go of the movie before its file is deleted.
  PageMedia::Release(ThumbMovie(cell));
  FolderItem doomed = original;
  const bool deleted = doomed.Delete();
  closeProgress();
  if (!deleted)
    reportFailure("The original could not be deleted; the copy exists and the original stays.", original.Name(),
                  reasonFor(doomed.LastErrorCode()), doomed.LastSystemError());
  // Reloaded even when the delete failed, because the cell was released above and would otherwise
  // stay empty.
  LoadNewMovies(Module1.lastFolder);
}

void MainWindow::MoveCellToTrash(int cell) {
  if (Module1.iPodIsLoaded) return MsgBox("Files can not be moved to the trash from an iPod.");
  if (Module1.iPhotoIsLoaded) return MsgBox("Files can not be moved to the trash from the iPhoto Library.");
  const FolderItem file = Module1.MovieFolderitem(Module1.FirstMovie + cell);
  if (!CurrentDialogs().AskYesNo("Move to trash" + Module1.CR + Module1.CR + "Are you sure you want to move " +
                                     file.Name() + " to the trash?",
                                 true))
    return;
  if (IsClosed()) return;
  QString reason;
  // A failure is reported but does not end the command: the reload below then shows what the
  // folder really holds.
  if (!MoveToTrash(file, &reason)) reportFailure("The movie could not be moved to the trash.", file.Name(), reason);
  LoadNewMovies(Module1.lastFolder);
}
