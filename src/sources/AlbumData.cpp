#include "sources/AlbumData.h"

#include <QIODevice>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>
#include <optional>

namespace AlbumData {
namespace {
constexpr qsizetype MaxPathBytes = 4096;

// Bytes of a UTF-8 sequence that starts with lead, 0 when no sequence starts with it.
int sequenceLength(uchar lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

// Whether the second byte of a sequence fits its lead: no overlong forms, surrogates or code points
// past U+10FFFF.
bool secondFits(uchar lead, uchar second) {
  if (lead == 0xe0) return second >= 0xa0 && second <= 0xbf;
  if (lead == 0xed) return second >= 0x80 && second <= 0x9f;
  if (lead == 0xf0) return second >= 0x90 && second <= 0xbf;
  if (lead == 0xf4) return second >= 0x80 && second <= 0x8f;
  return (second & 0xc0) == 0x80;
}

// The album's bytes up to the first one that is not UTF-8. The XML reader decodes a block at a time
// and gives up on the whole block at a bad byte; ending the input just before it keeps every entry
// that came whole before the damage.
class Utf8Prefix : public QIODevice {
public:
  explicit Utf8Prefix(QIODevice& source) : source_(source) { open(QIODevice::ReadOnly); }
  bool isSequential() const override { return true; }
  bool Cut() const { return cut_; }

protected:
  qint64 readData(char* data, qint64 maxSize) override {
    while (!ended_ && pending_.size() < maxSize + 4) {
      const QByteArray more = source_.read(std::max<qint64>(maxSize, 64 * 1024));
      if (more.isEmpty()) {
        ended_ = true;
        // A sequence the end of the file cut short is damage too.
        if (!checkedUpTo(true)) cut_ = true;
        break;
      }
      pending_ += more;
      if (!checkedUpTo(false)) break;
    }
    const qint64 n = std::min<qint64>(maxSize, valid_);
    memcpy(data, pending_.constData(), size_t(n));
    pending_.remove(0, n);
    valid_ -= n;
    checked_ -= n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

private:
  // Advances the checked part of pending_; false once a bad byte is found, which ends the input there.
  bool checkedUpTo(bool atEnd) {
    while (checked_ < pending_.size()) {
      const uchar lead = uchar(pending_[checked_]);
      const int length = sequenceLength(lead);
      if (length == 0) return stop();
      if (checked_ + length > pending_.size()) {
        if (!atEnd) {
          for (qsizetype k = checked_ + 1; k < pending_.size(); ++k)
            if (k == checked_ + 1 ? !secondFits(lead, uchar(pending_[k])) : (uchar(pending_[k]) & 0xc0) != 0x80)
              return stop();
          return true;
        }
        return stop();
      }
      if (length > 1 && !secondFits(lead, uchar(pending_[checked_ + 1]))) return stop();
      for (int k = 2; k < length; ++k)
        if ((uchar(pending_[checked_ + k]) & 0xc0) != 0x80) return stop();
      checked_ += length;
      valid_ = checked_;
    }
    return true;
  }
  bool stop() {
    ended_ = true;
    cut_ = true;
    pending_.truncate(valid_);
    checked_ = valid_;
    return false;
  }

  QIODevice& source_;
  QByteArray pending_;
  qsizetype checked_ = 0; // bytes of pending_ looked at
  qsizetype valid_ = 0;   // bytes of pending_ known to be whole UTF-8
  bool ended_ = false;
  bool cut_ = false;
};

// Where the text's first `units` UTF-16 units end, in bytes; the text is whole UTF-8 that far.
qsizetype byteOffsetOf(const QByteArray& bytes, qint64 units) {
  qsizetype at = 0;
  for (qint64 counted = 0; counted < units && at < bytes.size();) {
    const int length = std::max(1, sequenceLength(uchar(bytes[at])));
    counted += length == 4 ? 2 : 1;
    at += length;
  }
  return std::min(at, bytes.size());
}

// The text between `open`, standing at from past white space, and the first `close` after it: the
// string element that is a key's value.
std::optional<QByteArray> between(const QByteArray& text, qsizetype from, const QByteArray& open,
                                  const QByteArray& close) {
  qsizetype start = from;
  while (start < text.size() &&
         (text[start] == ' ' || text[start] == '\t' || text[start] == '\n' || text[start] == '\r'))
    ++start;
  if (text.mid(start, open.size()) != open) return std::nullopt;
  const qsizetype end = text.indexOf(close, start + open.size());
  if (end < 0) return std::nullopt;
  return text.mid(start + open.size(), end - start - open.size());
}

// A text found by the plain scan, read as the XML reader reads one: UTF-8 with the XML character
// references decoded; nothing when it is no UTF-8. A reference to any other entity stays as it is.
std::optional<QString> scannedText(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString raw = decoder(bytes);
  if (decoder.hasError()) return std::nullopt;
  QString text;
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const qsizetype end = raw[i] == '&' ? raw.indexOf(';', i + 1) : -1;
    const QStringView name = end > i ? QStringView(raw).mid(i + 1, end - i - 1) : QStringView();
    std::optional<char32_t> c;
    if (name == u"amp")
      c = '&';
    else if (name == u"lt")
      c = '<';
    else if (name == u"gt")
      c = '>';
    else if (name == u"quot")
      c = '"';
    else if (name == u"apos")
      c = '\'';
    else if (name.size() > 1 && name[0] == '#') {
      bool ok = false;
      const uint code = name[1] == 'x' ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
      if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) c = char32_t(code);
    }
    if (!c) {
      text += raw[i];
      continue;
    }
    text += QString::fromUcs4(&*c, 1);
    i = end;
  }
  return text;
}

// The keys the scan looks at; every other key's value is skipped unread.
enum class Key { Other, ApplicationVersion, MasterImageList, MediaType, ImagePath, OriginalPath };

Key keyOf(QStringView text) {
  if (text == QLatin1String("MediaType")) return Key::MediaType;
  if (text == QLatin1String("ImagePath")) return Key::ImagePath;
  if (text == QLatin1String("OriginalPath")) return Key::OriginalPath;
  if (text == QLatin1String("Application Version")) return Key::ApplicationVersion;
  if (text == QLatin1String("Master Image List")) return Key::MasterImageList;
  return Key::Other;
}

struct Entry {
  bool isMovie = false;
  bool hasImagePath = false, hasOriginalPath = false;
  QString imagePath, originalPath;
};

class Reader {
public:
  Reader(QIODevice& device, const std::function<bool()>& afterEntry)
      : device_(device), start_(device.pos()), input_(device), xml_(&input_), afterEntry_(afterEntry) {}

  Scan Run() {
    std::vector<Entry> movies;
    movies_ = &movies;
    readDocument();
    scan_.damaged = (xml_.hasError() || input_.Cut()) && !scan_.refused && !stopped_;
    // Past the damage the plain text scan goes on, so that only the entry holding it is lost.
    std::vector<QByteArray> scannedPaths;
    if (scan_.damaged && !device_.isSequential() && device_.seek(start_)) scannedPaths = scanRest(device_.readAll());
    // The version may stand anywhere in the top-level dictionary, so the key is chosen once all is read.
    const bool original = PathKey(scan_.version) == QLatin1String("OriginalPath");
    for (const Entry& e : movies) {
      if (original ? e.hasOriginalPath : e.hasImagePath)
        scan_.moviePaths.push_back(original ? e.originalPath : e.imagePath);
    }
    for (const QByteArray& path : scannedPaths)
      if (const std::optional<QString> text = scannedText(path)) scan_.moviePaths.push_back(*text);
    return scan_;
  }

private:
  enum class List { NotSeen, Inside, Read };

  // The album's entries after the last one the XML reader took, found by plain text searches: the
  // entries are what lies between one "</dict>" and the next, and a movie's path follows its
  // MediaType, "Movie" and the path key in that order.
  std::vector<QByteArray> scanRest(const QByteArray& text) {
    std::vector<QByteArray> paths;
    if (!versionSeen_) {
      const QByteArray versionKey = "<key>Application Version</key>";
      const qsizetype key = text.indexOf(versionKey);
      if (key >= 0)
        if (const auto version = between(text, key + versionKey.size(), "<string>", "</string>"))
          scan_.version = QString::fromUtf8(*version);
    }
    if (list_ == List::Read) return paths;
    qsizetype from;
    if (takenUpTo_ >= 0) {
      from = byteOffsetOf(text, takenUpTo_);
    } else {
      const QByteArray listKey = "<key>Master Image List</key>";
      from = text.indexOf(listKey);
      if (from < 0) return paths;
      from += listKey.size();
    }
    const QByteArray pathKey = "<key>" + PathKey(scan_.version).toLatin1() + "</key>";
    while (from <= text.size() && !stopped_) {
      const qsizetype cut = text.indexOf("</dict>", from);
      const QByteArray entry = text.mid(from, cut < 0 ? -1 : cut - from);
      from = cut < 0 ? text.size() + 1 : cut + 7;
      const qsizetype key = entry.indexOf("<key>");
      const qsizetype keyEnd = key < 0 ? -1 : entry.indexOf("</key>", key + 5);
      if (keyEnd >= 0) ++scan_.entries;
      // A damaged "</dict>" leaves two entries in one piece: each MediaType starts one.
      const QByteArray mediaTypeKey = "<key>MediaType</key>";
      for (qsizetype mediaType = keyEnd < 0 ? -1 : entry.indexOf(mediaTypeKey, keyEnd); mediaType >= 0;) {
        const qsizetype next = entry.indexOf(mediaTypeKey, mediaType + mediaTypeKey.size());
        const qsizetype path = entry.indexOf(pathKey, mediaType);
        if (path >= 0 && (next < 0 || path < next) &&
            between(entry, mediaType + mediaTypeKey.size(), "<string>", "</string>") == "Movie")
          if (const auto value = between(entry, path + pathKey.size(), "<string>", "</string>"))
            paths.push_back(*value);
        mediaType = next;
      }
      if (afterEntry_ && !afterEntry_()) stopped_ = true;
    }
    return paths;
  }

  bool going() const { return !stopped_ && !xml_.hasError(); }
  bool named(const char* name) const { return xml_.name() == QLatin1String(name); }

  // The next start element inside the current one; false at its end.
  bool nextChild() {
    while (going()) {
      const QXmlStreamReader::TokenType token = xml_.readNext();
      if (token == QXmlStreamReader::StartElement) return true;
      if (token == QXmlStreamReader::EndElement || token == QXmlStreamReader::EndDocument ||
          token == QXmlStreamReader::Invalid)
        return false;
      if (token == QXmlStreamReader::DTD && declaresEntities()) {
        scan_.refused = true;
        stopped_ = true;
      }
    }
    return false;
  }

  bool declaresEntities() {
    return !xml_.entityDeclarations().isEmpty() || xml_.text().contains(QLatin1String("<!ENTITY"));
  }

  // The text of the element at hand, entities decoded, read to its end; empty when it refers to an
  // entity nobody declared (the document leaves its declarations to an outside DTD that is never read),
  // since its text cannot be known.
  QString readText() {
    QString text;
    bool unknown = false;
    while (going()) {
      const QXmlStreamReader::TokenType token = xml_.readNext();
      if (token == QXmlStreamReader::Characters)
        text += xml_.text();
      else if (token == QXmlStreamReader::EntityReference)
        unknown = true;
      else if (token == QXmlStreamReader::StartElement)
        xml_.skipCurrentElement();
      else if (token == QXmlStreamReader::EndElement || token == QXmlStreamReader::Invalid)
        break;
    }
    return unknown ? QString() : text;
  }

  // A key element read to its end; most keys are one run of text, compared where it lies.
  Key readKey() {
    Key key = Key::Other;
    int runs = 0;
    bool unknown = false;
    QString joined;
    while (going()) {
      const QXmlStreamReader::TokenType token = xml_.readNext();
      if (token == QXmlStreamReader::Characters) {
        if (++runs == 1) key = keyOf(xml_.text());
        joined += xml_.text();
      } else if (token == QXmlStreamReader::StartElement) {
        xml_.skipCurrentElement();
      } else if (token == QXmlStreamReader::EndElement || token == QXmlStreamReader::Invalid) {
        break;
      } else if (token == QXmlStreamReader::EntityReference) {
        unknown = true;
      }
    }
    if (unknown) return Key::Other;
    return runs > 1 ? keyOf(joined) : key;
  }

  // Calls value(key) for each key and the element after it; value must read that element to its end.
  template <class F> void readDictionary(F value) {
    Key key = Key::Other;
    bool haveKey = false;
    while (nextChild()) {
      if (named("key")) {
        key = readKey();
        haveKey = true;
        continue;
      }
      if (haveKey)
        value(key);
      else
        xml_.skipCurrentElement();
      haveKey = false;
    }
  }

  void readDocument() {
    if (!nextChild()) return;
    if (named("plist") && !nextChild()) return;
    if (named("dict")) readTopDictionary();
  }

  void readTopDictionary() {
    readDictionary([&](Key key) {
      if (!versionSeen_ && key == Key::ApplicationVersion && named("string")) {
        scan_.version = readText();
        versionSeen_ = going();
      } else if (list_ == List::NotSeen && key == Key::MasterImageList && (named("dict") || named("array"))) {
        list_ = List::Inside;
        readMasterList();
        if (going()) list_ = List::Read;
      } else {
        xml_.skipCurrentElement();
      }
    });
  }

  void readMasterList() {
    auto entryOrSkip = [&] {
      if (named("dict"))
        readEntry();
      else
        xml_.skipCurrentElement();
    };
    if (named("array")) {
      while (nextChild())
        entryOrSkip();
    } else {
      readDictionary([&](Key) { entryOrSkip(); });
    }
  }

  void readEntry() {
    Entry e;
    readDictionary([&](Key key) {
      // A nested dictionary or any other value belongs to this entry and is passed over.
      if (key == Key::Other || !named("string")) return xml_.skipCurrentElement();
      const QString text = readText();
      if (key == Key::MediaType) {
        e.isMovie = text == QLatin1String("Movie");
      } else if (key == Key::ImagePath) {
        e.hasImagePath = true;
        e.imagePath = text;
      } else if (key == Key::OriginalPath) {
        e.hasOriginalPath = true;
        e.originalPath = text;
      }
    });
    if (xml_.hasError()) return; // an entry cut off by damage is not taken
    takenUpTo_ = xml_.characterOffset();
    ++scan_.entries;
    if (e.isMovie) movies_->push_back(std::move(e));
    if (afterEntry_ && !afterEntry_()) stopped_ = true;
  }

  QIODevice& device_;
  const qint64 start_;
  Utf8Prefix input_;
  QXmlStreamReader xml_;
  const std::function<bool()>& afterEntry_;
  std::vector<Entry>* movies_ = nullptr;
  Scan scan_;
  bool stopped_ = false;
  bool versionSeen_ = false;
  List list_ = List::NotSeen;
  qint64 takenUpTo_ = -1; // characters read up to the end of the last entry taken
};
} // namespace

QString PathKey(const QString& version) {
  return version.startsWith('5') ? QStringLiteral("OriginalPath") : QStringLiteral("ImagePath");
}

Scan Read(QIODevice& device, const std::function<bool()>& afterEntry) { return Reader(device, afterEntry).Run(); }

bool NamesFile(const QString& path) {
  return path.startsWith('/') && !path.contains(QChar(0)) && path.toUtf8().size() <= MaxPathBytes;
}
} // namespace AlbumData
