/*
 * Keeps one process-wide list of file types, matched by name through StrEq, and tests whether an
 * item fits a type.
 */
#include "platform/framework/FileTypes.h"

#include "platform/framework/Basics.h"
#include "platform/framework/FolderItem.h"

namespace {
std::vector<FileType>& registry() {
  static std::vector<FileType> types;
  return types;
}
} // namespace

bool FileType::Accepts(const FolderItem& item) const {
  if (item.IsNil()) return false;
  if (MacType == "????" && MacCreator == "????") return true;
  const QString name = item.Name();
  // Extensions are listed without their dot: "jpg" accepts "Photo.JPG" but not "photojpg".
  for (const QString& ext : Extensions)
    if (name.endsWith("." + ext, Qt::CaseInsensitive)) return true;
  return false;
}

namespace FileTypes {
void Define(const FileType& type) {
  for (FileType& t : registry())
    if (StrEq(t.Name, type.Name)) {
      t = type;
      return;
    }
  registry().push_back(type);
}

// The pointer leads into the registry's vector, so it must not be kept across a Define or Clear.
const FileType* Find(const QString& name) {
  for (const FileType& t : registry())
    if (StrEq(t.Name, name)) return &t;
  return nullptr;
}

void Clear() { registry().clear(); }

const std::vector<FileType>& All() { return registry(); }
} // namespace FileTypes
