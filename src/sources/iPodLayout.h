#pragma once

#include <QString>
#include <vector>

// How movies lie on an iPod used as a disk: iPod_Control/Music/F<number>/<files>.
namespace iPodLayout {
// The media folders among the names of Music's items, in number order: "F" and the number written with
// at least two digits and no other leading zero (F00, F07, F100; not F7 or F007).
std::vector<QString> MediaFolderNames(const std::vector<QString>& names);
// A movie is a file whose name ends in .mp4, .mov or .m4v, in any letter case.
bool IsMovieName(const QString& name);
} // namespace iPodLayout
