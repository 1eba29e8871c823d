#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// Big-endian integers and raw bytes over a byte string, the form of the program's own files. Every
// read is checked against the bytes that remain: a read past the end gives nothing and moves nothing.
class BinaryReader {
public:
  explicit BinaryReader(const QByteArray& data) : data_(data) {}

  bool AtEnd() const { return pos_ >= data_.size(); }
  qsizetype Position() const { return pos_; }
  qsizetype Remaining() const { return data_.size() - pos_; }

  std::optional<uint64_t> UInt(int bytes);
  std::optional<int64_t> Int(int bytes); // two's complement of that width
  std::optional<QByteArray> Bytes(int64_t count);

private:
  const QByteArray& data_;
  qsizetype pos_ = 0;
};

class BinaryWriter {
public:
  void Int(int64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
      Data.append(static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF));
  }
  void Bytes(const QByteArray& bytes) { Data.append(bytes); }
  // A length byte and the text's UTF-8, cut to 255 bytes at a character boundary.
  void ShortString(const QString& text);

  QByteArray Data;
};
