/*
 * Fills the movie list shared through Module1, where a file and its label sit at the same index.
 * FillGuarded lends a counter to a fill, which passes it to Store for each file and then to
 * Finish; after a caught fault FillGuarded calls Finish itself.
 */
#include "browser/MovieList.h"

#include "platform/framework/Dialogs.h"
#include "platform/framework/FaultLog.h"
#include "platform/framework/Faults.h"
#include "shell/Module1.h"

#include <algorithm>

namespace MovieList {
void Reset() {
  // Emptied before being sized, so no entry of an earlier load survives.
  Module1.MovieFolderitem.Redim(-1);
  Module1.MovieFolderItemLabel.Redim(-1);
  Module1.MovieFolderitem.Redim(Room - 1);
  Module1.MovieFolderItemLabel.Redim(Room - 1);
}

void Store(const FolderItem& item, int& n, int label) {
  // Past the room made before the load, both lists grow rather than drop a movie.
  if (n > Module1.MovieFolderitem.Ubound()) Module1.MovieFolderitem.Redim(std::max(2 * n, Room) - 1);
  // With n = 10001 and a last index of 10000, the new last index is 20001.
  if (n > Module1.MovieFolderItemLabel.Ubound()) Module1.MovieFolderItemLabel.Redim(std::max(2 * n, Room) - 1);
  Module1.MovieFolderitem(n) = item;
  Module1.MovieFolderItemLabel(n) = label;
  ++n;
}

void Finish(int n) {
  // With n = 0 the last index becomes -1, an empty list.
  Module1.MovieFolderitem.Redim(n - 1);
  if (Module1.MovieFolderItemLabel.Ubound() < Room - 1) Module1.MovieFolderItemLabel.Redim(Room - 1);
  Module1.FirstMovie = 0;
  Module1.TotalMovies = n;
}

void FillGuarded(const QString& where, const std::function<void(int& n)>& fill) {
  int n = 0;
  Module1.CancelList = false;
  try {
    fill(n);
  } catch (const NilObjectException& fault) {
    LogFault(where, fault);
    MsgBox("NilObjectException in " + where);
    Finish(n);
  } catch (const OutOfBoundsException& fault) {
    LogFault(where, fault);
    MsgBox("OutOfBoundsException in " + where);
    Finish(n);
  }
  Module1.CancelList = false;
}
} // namespace MovieList
