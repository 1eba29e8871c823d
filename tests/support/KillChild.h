#pragma once

#include <QString>
#include <QStringList>

// Runs one disabled test of this same test program in a child process, with the environment variable
// KAVINDO_CHILD_ARGS holding args (joined by newlines), and kills it with SIGKILL once it holds a file
// open in folder: the child is stopped first and the file checked still open, so the kill lands in the
// middle of the write. False when the child never got there.
bool KillChildWhileItWritesInto(const QString& test, const QStringList& args, const QString& folder);

// In the child: the arguments its parent gave; empty when the test runs on its own.
QStringList ChildArgs();
