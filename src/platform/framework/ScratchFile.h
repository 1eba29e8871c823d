#pragma once

#include "platform/framework/FolderItem.h"
#include "platform/framework/NewFile.h"

#include <QByteArray>
#include <QString>
#include <functional>

// A scratch file of ours in a folder, written through its descriptor; it gets a name only when
// committed (see NewFile) and is removed unless committed.
class ScratchFile {
public:
  // Tries of a name before the commit gives up with EEXIST.
  static constexpr int MaxNameTries = 10000;

  // Negative errno on failure. suffix ends the hidden name, as ".mov".
  int Create(const FolderItem& folder, const QString& suffix);
  int Descriptor() const { return file_.Descriptor(); }
  // The hidden name's item; nil while the file has no name.
  FolderItem Item() const;
  // Synced, given a new file's mode and named with the first free name that names(n, maxBytes)
  // gives for n = 0, 1, 2, ..., never replacing anything; the folder is synced. An empty name stops
  // the commit with -ECANCELED. 0, or a negative errno (-EEXIST once MaxNameTries names were taken).
  int Commit(const std::function<QByteArray(int n, int maxBytes)>& names, QByteArray* taken);
  void Remove() { file_.Discard(); }

private:
  NewFile file_;
  QByteArray folder_;
};
