/*
 * Decodes big-endian integers and byte runs at a cursor that advances only on success, and writes
 * length-prefixed text.
 */
#include "platform/framework/BinaryStream.h"

std::optional<uint64_t> BinaryReader::UInt(int bytes) {
  if (bytes < 1 || bytes > 8 || Remaining() < bytes) return std::nullopt;
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i)
    value = (value << 8) | static_cast<uint8_t>(data_[pos_++]);
  return value;
}

std::optional<int64_t> BinaryReader::Int(int bytes) {
  const auto value = UInt(bytes);
  if (!value) return std::nullopt;
  // One byte 0xFF reads as 255 with its top bit set, so 255 - 256 gives -1. Eight bytes need only
  // the cast, and a shift by 64 would be undefined.
  if (bytes < 8 && ((*value >> (8 * bytes - 1)) & 1)) return static_cast<int64_t>(*value) - (int64_t(1) << (8 * bytes));
  return static_cast<int64_t>(*value);
}

std::optional<QByteArray> BinaryReader::Bytes(int64_t count) {
  if (count < 0 || count > Remaining()) return std::nullopt;
  QByteArray bytes = data_.mid(pos_, static_cast<qsizetype>(count));
  pos_ += static_cast<qsizetype>(count);
  return bytes;
}

void BinaryWriter::ShortString(const QString& text) {
  QByteArray bytes = text.toUtf8();
  if (bytes.size() > 255) {
    qsizetype cut = 255;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to that character's
    // first byte.
    while (cut > 0 && (static_cast<uchar>(bytes[cut]) & 0xC0) == 0x80)
      --cut;
    bytes.truncate(cut);
  }
  Int(bytes.size(), 1);
  Bytes(bytes);
}
