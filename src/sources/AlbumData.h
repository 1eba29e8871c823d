#pragma once

#include <QString>
#include <functional>
#include <vector>

class QIODevice;

// The movies listed in an iPhoto album file (AlbumData.xml, an XML property list), read as a stream.
namespace AlbumData {
struct Scan {
  QString version;                 // the top-level "Application Version", empty when none
  std::vector<QString> moviePaths; // the path of each movie entry that has one, in file order
  int entries = 0;                 // entries of the master image list read
  bool refused = false;            // the document declares entities and was not read
  bool damaged = false;            // the XML broke off; the entries past it were found by a text scan
};

// Version 5 names a movie's file by OriginalPath, every other version (or none) by ImagePath.
QString PathKey(const QString& version);

// Reads the album: the version, then each entry of "Master Image List" whose own MediaType is "Movie",
// taking the value of the version's path key. Where the XML breaks off, the entries after the last
// whole one are found by plain text searches (when the device can be read again from its start), so
// damage loses only the entry that holds it. afterEntry runs after every entry and ends the scan by
// returning false.
Scan Read(QIODevice& device, const std::function<bool()>& afterEntry = {});

// Whether a path read from the album can name a file: absolute and at most 4096 bytes.
bool NamesFile(const QString& path);
} // namespace AlbumData
