#pragma once

#include <QString>
#include <QStringList>

// Cuts a text at every occurrence of a separator.
class SplitMBS {
public:
  // True when the separator occurs in the text; then Count and Item give the pieces (empty ones
  // included). False leaves no pieces.
  bool Split(const QString& searchin, const QString& searchfor);
  int Count() const { return int(pieces_.size()); }
  // From 1; the empty text outside.
  QString Item(int index) const;

private:
  QStringList pieces_;
};
