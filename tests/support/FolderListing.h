#pragma once

#include "platform/framework/NewFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

// Names and sizes of everything in a folder, hidden files included.
inline QStringList Listing(const QString& dir) {
  QStringList list;
  for (const QFileInfo& info :
       QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name))
    list << info.fileName() + " " + QString::number(info.size());
  return list;
}

// For the object's life, a file system that lacks what lacks names.
class Lacking {
public:
  explicit Lacking(int lacks) { FileSystemForTests::SetLacks(lacks); }
  ~Lacking() { FileSystemForTests::SetLacks(0); }
  Lacking(const Lacking&) = delete;
  Lacking& operator=(const Lacking&) = delete;
};
