#pragma once

#include "platform/framework/FolderItem.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// The preferences file's fields as bytes, big-endian, built by hand.
struct Bytes {
  QByteArray data;
  Bytes& byte(int v) {
    data.append(static_cast<char>(v & 0xFF));
    return *this;
  }
  Bytes& i16(int v) { return byte(v >> 8).byte(v); }
  Bytes& i32(uint32_t v) {
    return byte(static_cast<int>(v >> 24))
        .byte(static_cast<int>(v >> 16))
        .byte(static_cast<int>(v >> 8))
        .byte(static_cast<int>(v));
  }
  Bytes& b(bool v) { return byte(v ? 1 : 0); }
  Bytes& str(const QByteArray& s) {
    data.append(char(s.size()));
    data.append(s);
    return *this;
  }
  Bytes& raw(const QByteArray& s) {
    data.append(s);
    return *this;
  }
};

// The fixed part of a preferences file, under the version "1.0".
inline Bytes fixedPart(int left, int top, int width, int height, bool automatic, int count, bool autoCheck) {
  Bytes b;
  b.str("1.0").i16(left).i16(top).i16(width).i16(height).b(automatic).i16(count).b(autoCheck);
  return b;
}

// Where the program keeps its preferences file.
inline QString PrefsPath() { return SpecialFolder::Preferences().NativePath() + "/Kavindo/Kavindo Prefs"; }
