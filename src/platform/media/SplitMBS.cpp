/*
 * Keeps the pieces of the last split and hands them out counted from 1; a split without a match
 * empties the list.
 */
#include "platform/media/SplitMBS.h"

bool SplitMBS::Split(const QString& searchin, const QString& searchfor) {
  pieces_.clear();
  if (searchfor.isEmpty() || !searchin.contains(searchfor)) return false;
  pieces_ = searchin.split(searchfor, Qt::KeepEmptyParts, Qt::CaseSensitive);
  return true;
}

QString SplitMBS::Item(int index) const {
  if (index < 1 || index > pieces_.size()) return QString();
  return pieces_[index - 1];
}
