/*
 * Keeps the state of an update check in file-level variables: the server to ask, the time limit,
 * the under-way flag and the private folder for the download.
 */
#include "shell/UpdateCheck.h"

#include <QDir>
#include <QFile>
#include <cstdlib>

#ifndef KAVINDO_UPDATE_SERVER
#define KAVINDO_UPDATE_SERVER "https://kavindo.example.org"
#endif

namespace {
QString serverOverride;
int timeoutOverride = 0;
bool underWay = false;
QString localFolder; // private folder of the check under way
} // namespace

namespace UpdateCheck {
QString VersionFileAddress() {
  QString origin = serverOverride.isEmpty() ? QStringLiteral(KAVINDO_UPDATE_SERVER) : serverOverride;
  // An origin ending in one or more slashes still joins the path with exactly one.
  while (origin.endsWith('/'))
    origin.chop(1);
  return origin + QStringLiteral("/kavindo/kavindo_version.txt");
}

void SetServerForTesting(const QString& origin) { serverOverride = origin; }

int TimeoutMs() { return timeoutOverride > 0 ? timeoutOverride : DefaultTimeoutMs; }
void SetTimeoutForTesting(int ms) { timeoutOverride = ms; }

bool UnderWay() { return underWay; }
void SetUnderWay(bool value) { underWay = value; }

FolderItem NewLocalFile(const FolderItem& temporary) {
  // Only one folder is remembered, so the previous one must go before its name is overwritten.
  RemoveLocalFile();
  QByteArray pattern = QFile::encodeName(temporary.NativePath() + "/kavindo-update-XXXXXX");
  // mkdtemp makes a fresh folder only its owner can enter.
  if (!::mkdtemp(pattern.data())) return FolderItem();
  localFolder = QFile::decodeName(pattern);
  return FolderItem(localFolder).Child("kavindo_version.txt");
}

FolderItem LocalFile() {
  if (localFolder.isEmpty()) return FolderItem();
  return FolderItem(localFolder).Child("kavindo_version.txt");
}

void RemoveLocalFile() {
  if (localFolder.isEmpty()) return;
  QFile::remove(localFolder + "/kavindo_version.txt");
  // rmdir removes only an empty folder, so the file goes first.
  QDir().rmdir(localFolder);
  localFolder.clear();
}
} // namespace UpdateCheck
