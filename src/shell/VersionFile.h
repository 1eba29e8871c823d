#pragma once

#include <QByteArray>
#include <QString>

// The version file the update check downloads: the newest version, the download page's address and,
// optionally, a line of features. A line ends at CR, LF or CR LF, and the end is not part of the line.
namespace VersionFile {
struct Lines {
  QString version;
  QString address;
  QString features;
  bool hasFeatures = false;
};

Lines Read(const QByteArray& content);

// Whether the answer is a version file at all: a version of at most 255 characters (the window shows
// no more), then a web address. Anything else, an HTML page say, ends the check as a failed download.
bool IsVersionFile(const Lines& lines);
constexpr int MaximumVersionLength = 255;

// Whether the file offers a version other than the running one; an empty version offers none.
bool OffersNewVersion(const QString& running, const Lines& lines);
} // namespace VersionFile
