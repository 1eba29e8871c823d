#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class FolderItem;

// Named file types for drop acceptance. "????" matches any Mac type or creator, so a type with both
// set to it accepts every file and folder.
struct FileType {
  QString Name;
  QStringList Extensions;
  QString MacType;
  QString MacCreator;

  bool Accepts(const FolderItem& item) const;
};

namespace FileTypes {
void Define(const FileType& type);
const FileType* Find(const QString& name);
void Clear();
const std::vector<FileType>& All();
} // namespace FileTypes
