/*
 * Splits a downloaded version file into its lines and judges whether they form a valid offer.
 */
#include "shell/VersionFile.h"

#include "platform/framework/Basics.h"
#include "platform/framework/HTTPSocket.h"

namespace {
class LineReader {
public:
  explicit LineReader(const QString& text) : text_(text) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  // For "2.0" CR LF "x" the scan stops at 3 and both end characters are skipped, leaving pos_ at
  // 5. At the end of the text it returns an empty line.
  QString ReadLine() {
    const qsizetype start = pos_;
    while (pos_ < text_.size() && text_[pos_] != '\r' && text_[pos_] != '\n')
      ++pos_;
    const QString line = text_.mid(start, pos_ - start);
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_; // LF alone, or the LF of CR LF
    return line;
  }

private:
  QString text_;
  qsizetype pos_ = 0;
};
} // namespace

namespace VersionFile {
Lines Read(const QByteArray& content) {
  LineReader reader(QString::fromUtf8(content));
  Lines lines;
  lines.version = reader.ReadLine();
  lines.address = reader.ReadLine();
  // A line end after the address alone does not count as a features line.
  if (!reader.AtEnd()) {
    lines.features = reader.ReadLine();
    lines.hasFeatures = true;
  }
  return lines;
}

bool IsVersionFile(const Lines& lines) {
  return !lines.version.isEmpty() && lines.version.size() <= MaximumVersionLength && IsWebAddress(lines.address);
}

bool OffersNewVersion(const QString& running, const Lines& lines) {
  // Versions are compared for difference, not order, so a lower number is offered too.
  return IsVersionFile(lines) && !StrEq(running, lines.version);
}
} // namespace VersionFile
