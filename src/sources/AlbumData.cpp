#include "sources/AlbumData.h"

#include <QIODevice>
#include <QXmlStreamReader>

namespace AlbumData {
namespace {
constexpr qsizetype MaxPathBytes = 4096;

struct Entry {
  bool isMovie = false;
  bool hasImagePath = false, hasOriginalPath = false;
  QString imagePath, originalPath;
};

class Reader {
public:
  Reader(QIODevice& device, const std::function<bool()>& afterEntry) : xml_(&device), afterEntry_(afterEntry) {}

  Scan Run() {
    std::vector<Entry> movies;
    movies_ = &movies;
    readDocument();
    scan_.damaged = xml_.hasError() && !scan_.refused && !stopped_;
    // The version may stand anywhere in the top-level dictionary, so the key is chosen once all is read.
    const bool original = PathKey(scan_.version) == QLatin1String("OriginalPath");
    for (const Entry& e : movies) {
      if (original ? e.hasOriginalPath : e.hasImagePath)
        scan_.moviePaths.push_back(original ? e.originalPath : e.imagePath);
    }
    return scan_;
  }

private:
  bool going() const { return !stopped_ && !xml_.hasError(); }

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

  void readDocument() {
    if (!nextChild()) return;
    if (xml_.name() == QLatin1String("plist")) {
      if (!nextChild()) return;
    }
    if (xml_.name() == QLatin1String("dict")) readTopDictionary();
  }

  // Calls value(key) for each key and the element after it; value must read that element to its end.
  template <class F> void readDictionary(F value) {
    QString key;
    bool haveKey = false;
    while (nextChild()) {
      if (xml_.name() == QLatin1String("key")) {
        key = xml_.readElementText();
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

  void readTopDictionary() {
    bool versionSeen = false, listSeen = false;
    readDictionary([&](const QString& key) {
      if (!versionSeen && key == QLatin1String("Application Version") && xml_.name() == QLatin1String("string")) {
        versionSeen = true;
        scan_.version = xml_.readElementText();
      } else if (!listSeen && key == QLatin1String("Master Image List") &&
                 (xml_.name() == QLatin1String("dict") || xml_.name() == QLatin1String("array"))) {
        listSeen = true;
        readMasterList();
      } else {
        xml_.skipCurrentElement();
      }
    });
  }

  void readMasterList() {
    const bool isArray = xml_.name() == QLatin1String("array");
    auto entryOrSkip = [&] {
      if (xml_.name() == QLatin1String("dict"))
        readEntry();
      else
        xml_.skipCurrentElement();
    };
    if (isArray) {
      while (nextChild())
        entryOrSkip();
    } else {
      readDictionary([&](const QString&) { entryOrSkip(); });
    }
  }

  // A string's text, entities decoded; empty when it refers to an entity nobody declared (the document
  // leaves its declarations to an outside DTD that is never read), since its text cannot be known.
  QString readString() {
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

  void readEntry() {
    Entry e;
    readDictionary([&](const QString& key) {
      const bool isString = xml_.name() == QLatin1String("string");
      if (!isString) {
        xml_.skipCurrentElement(); // a nested dictionary or any other value belongs to this entry
        return;
      }
      const QString text = readString();
      if (key == QLatin1String("MediaType")) {
        e.isMovie = text == QLatin1String("Movie");
      } else if (key == QLatin1String("ImagePath")) {
        e.hasImagePath = true;
        e.imagePath = text;
      } else if (key == QLatin1String("OriginalPath")) {
        e.hasOriginalPath = true;
        e.originalPath = text;
      }
    });
    if (xml_.hasError()) return; // an entry cut off by damage is not taken
    ++scan_.entries;
    if (e.isMovie) movies_->push_back(std::move(e));
    if (afterEntry_ && !afterEntry_()) stopped_ = true;
  }

  QXmlStreamReader xml_;
  const std::function<bool()>& afterEntry_;
  std::vector<Entry>* movies_ = nullptr;
  Scan scan_;
  bool stopped_ = false;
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
