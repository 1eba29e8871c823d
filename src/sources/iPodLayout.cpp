#include "sources/iPodLayout.h"

#include "platform/framework/Basics.h"

#include <algorithm>

namespace iPodLayout {
namespace {
// The digits of a media folder's number without the leading zero of F00 to F09; empty for any other name.
QString numberDigits(const QString& name) {
  if (name.size() < 3 || name[0] != 'F') return QString();
  const QString digits = name.mid(1);
  for (QChar c : digits)
    if (c < '0' || c > '9') return QString();
  if (digits.size() == 2) return digits[0] == '0' ? digits.mid(1) : digits;
  return digits[0] == '0' ? QString() : digits;
}
} // namespace

std::vector<QString> MediaFolderNames(const std::vector<QString>& names) {
  std::vector<std::pair<QString, QString>> folders; // digits, name
  for (const QString& name : names) {
    const QString digits = numberDigits(name);
    if (!digits.isEmpty()) folders.emplace_back(digits, name);
  }
  // Digits without leading zeros: the shorter number is the smaller one.
  std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) {
    return a.first.size() != b.first.size() ? a.first.size() < b.first.size() : a.first < b.first;
  });
  std::vector<QString> ordered;
  for (const auto& folder : folders)
    ordered.push_back(folder.second);
  return ordered;
}

bool IsMovieName(const QString& name) {
  const QString ending = name.right(4);
  return StrEq(ending, ".mp4") || StrEq(ending, ".mov") || StrEq(ending, ".m4v");
}
} // namespace iPodLayout
