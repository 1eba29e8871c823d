#include "platform/media/FirstBytes.h"

#include <algorithm>
#include <cstring>

namespace {

bool at(const uint8_t* bytes, size_t count, size_t offset, const char* text) {
  const size_t n = strlen(text);
  return count >= offset + n && memcmp(bytes + offset, text, n) == 0;
}

// Printable text in UTF-8 (ANSI escapes allowed, so ANSI art counts as text).
bool isText(const uint8_t* b, size_t count) {
  size_t i = 0;
  while (i < count) {
    const uint8_t c = b[i];
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1b) return false;
      if (c == 0x7f) return false;
      ++i;
      continue;
    }
    size_t more = c >= 0xf0 && c < 0xf5 ? 3 : c >= 0xe0 ? 2 : c >= 0xc2 ? 1 : 0;
    if (more == 0 || c >= 0xf5) return false;
    if (i + more >= count) return true; // a character cut by the end of the buffer
    for (size_t k = 1; k <= more; ++k)
      if ((b[i + k] & 0xc0) != 0x80) return false;
    i += more + 1;
  }
  return true;
}

// An SVG drawing: its root element, after the XML declaration, comments and a document type if any.
// It is a picture, never a movie, whatever reader FFmpeg has for it.
bool isSvgDrawing(const uint8_t* b, size_t n, size_t i) {
  const auto skipSpace = [&] {
    while (i < n && (b[i] == ' ' || b[i] == '\t' || b[i] == '\r' || b[i] == '\n'))
      ++i;
  };
  const auto skipPast = [&](const char* end) {
    const size_t length = strlen(end);
    while (i < n && !at(b, n, i, end))
      ++i;
    i += length;
  };
  for (;;) {
    skipSpace();
    if (at(b, n, i, "<?"))
      skipPast("?>");
    else if (at(b, n, i, "<!--"))
      skipPast("-->");
    else if (at(b, n, i, "<!"))
      skipPast(">");
    else
      break;
  }
  return at(b, n, i, "<svg") && i + 4 < n &&
         (b[i + 4] == ' ' || b[i + 4] == '\t' || b[i + 4] == '\r' || b[i + 4] == '\n' || b[i + 4] == '>' ||
          b[i + 4] == '/');
}

} // namespace

FirstBytesKind ClassifyFirstBytes(const uint8_t* b, size_t n) {
  if (n < 12) return FirstBytesKind::Unsure;
  // The AppleDouble companion ("._name") that copies from a Mac disk leave beside each file holds
  // that file's Finder information, never a movie, whatever its name says.
  static const uint8_t appleDouble[] = {0x00, 0x05, 0x16, 0x07};
  if (!memcmp(b, appleDouble, 4)) return FirstBytesKind::NotMedia;
  const uint32_t boxSize = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
  // Phone photos share the movie's box format, but their brands say picture: FFmpeg cannot open them.
  if (at(b, n, 4, "ftyp"))
    for (const char* picture : {"heic", "heix", "hevc", "hevx", "mif1", "msf1", "avif", "avis"})
      if (at(b, n, 8, picture)) return FirstBytesKind::NotMedia;
  if ((at(b, n, 4, "ftyp") || at(b, n, 4, "moov") || at(b, n, 4, "mdat")) && (boxSize >= 8 || boxSize == 1))
    return FirstBytesKind::Media;
  static const uint8_t ebml[] = {0x1a, 0x45, 0xdf, 0xa3};
  static const uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
  static const uint8_t asf[] = {0x30, 0x26, 0xb2, 0x75, 0x8e, 0x66, 0xcf, 0x11};
  static const uint8_t pack[] = {0x00, 0x00, 0x01, 0xba};
  if (!memcmp(b, ebml, 4) || !memcmp(b, png, 8) || !memcmp(b, asf, 8) || !memcmp(b, pack, 4))
    return FirstBytesKind::Media;
  if (b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff && (b[3] >= 0xc0 && b[3] != 0xff)) return FirstBytesKind::Media;
  if (at(b, n, 0, "RIFF") && (at(b, n, 8, "AVI ") || at(b, n, 8, "WAVE") || at(b, n, 8, "WEBP")))
    return FirstBytesKind::Media;
  if (at(b, n, 0, "FORM") && (at(b, n, 8, "AIFF") || at(b, n, 8, "AIFC"))) return FirstBytesKind::Media;
  if (at(b, n, 0, "GIF87a") || at(b, n, 0, "GIF89a") || at(b, n, 0, "OggS") || at(b, n, 0, "fLaC") ||
      at(b, n, 0, "caff") || at(b, n, 0, "#!AMR") || (at(b, n, 0, "FLV") && b[3] == 1))
    return FirstBytesKind::Media;
  // The first KiB tells text from binary well enough, and the rest would cost time on every text file.
  if (isText(b, std::min<size_t>(n, 1024))) {
    size_t i = at(b, n, 0, "\xef\xbb\xbf") ? 3 : 0;
    while (i < n && (b[i] == ' ' || b[i] == '\t' || b[i] == '\r' || b[i] == '\n'))
      ++i;
    if (isSvgDrawing(b, n, i)) return FirstBytesKind::NotMedia;
    // Other text pictures (XPM, plain PNM) are for the probe to judge.
    if (i < n && b[i] == '<') return FirstBytesKind::Unsure;
    if (at(b, n, i, "/*")) return FirstBytesKind::Unsure;
    if (i + 1 < n && b[i] == 'P' && b[i + 1] >= '1' && b[i + 1] <= '7') return FirstBytesKind::Unsure;
    return FirstBytesKind::NotMedia;
  }
  return FirstBytesKind::Unsure;
}
