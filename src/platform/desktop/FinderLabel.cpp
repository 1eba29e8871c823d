/*
 * Keeps a file's label in a one-byte extended attribute; the setter asks the reader whether a
 * failed removal still left label 0.
 */
#include "platform/desktop/FinderLabel.h"

#include <QFile>
#include <sys/xattr.h>

namespace {
constexpr const char* labelAttribute = "user.kavindo.label";
}

int FinderLabelMBS(const FolderItem& f) {
  const QByteArray& path = f.NativeBytes();
  char value[2] = {};
  // The second byte of the buffer exposes longer values: two bytes give n = 2, more make getxattr
  // fail, and both read as 0.
  const ssize_t n = ::getxattr(path.constData(), labelAttribute, value, sizeof value);
  if (n != 1 || value[0] < '0' || value[0] > '7') return 0;
  return value[0] - '0';
}

bool SetFinderLabelMBS(const FolderItem& f, int label) {
  const QByteArray& path = f.NativeBytes();
  if (label < 0 || label > 7) return false;
  if (label == 0) {
    if (::removexattr(path.constData(), labelAttribute) == 0) return true;
    // Nothing to remove (or a file system without labels) leaves label 0, on a file that exists.
    return f.Exists() && FinderLabelMBS(f) == 0;
  }
  const char digit = static_cast<char>('0' + label);
  return ::setxattr(path.constData(), labelAttribute, &digit, 1, 0) == 0;
}
