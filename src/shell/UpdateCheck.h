#pragma once

#include "platform/framework/FolderItem.h"

#include <QString>

// What the parts of an update check share: where the version file is, how long a download may take,
// and the private local copy of the check under way.
namespace UpdateCheck {
// The full address of the version file, from the build setting; the one place it is read.
QString VersionFileAddress();
// Tests point the check at a server of their own ("http://127.0.0.1:port"); empty restores the setting.
void SetServerForTesting(const QString& origin);

// A download that neither completes nor fails within this time ends like a failed one.
constexpr int DefaultTimeoutMs = 30000;
int TimeoutMs();
// Tests shorten the wait; 0 restores the default.
void SetTimeoutForTesting(int ms);

// A version file is a few lines; anything longer is not one.
constexpr qint64 MaximumVersionFileLength = 64 * 1024;

// One check at a time: from CheckVersion until its thread ends.
bool UnderWay();
void SetUnderWay(bool underWay);

// Makes a private folder in temporary and returns its item "kavindo_version.txt", nil if the folder
// cannot be made. A nil temporary folder raises NilObjectException.
FolderItem NewLocalFile(const FolderItem& temporary);
// The local copy of the check under way; nil when there is none.
FolderItem LocalFile();
// Deletes the local copy and its private folder.
void RemoveLocalFile();
} // namespace UpdateCheck
