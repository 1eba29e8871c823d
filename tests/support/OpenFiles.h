#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <sys/types.h>
#include <unistd.h>

// How many descriptors of the process lead into the folder (a removed or unnamed file included).
inline int DescriptorsInto(const QString& folder, pid_t pid = ::getpid()) {
  const QString fds = QString("/proc/%1/fd").arg(pid);
  const QByteArray inside = QFile::encodeName(QDir(folder).canonicalPath()) + "/";
  int count = 0;
  for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    char target[4096];
    const ssize_t n = ::readlink(QFile::encodeName(fds + "/" + fd).constData(), target, sizeof target);
    if (n > 0 && QByteArray(target, int(n)).startsWith(inside)) ++count;
  }
  return count;
}
