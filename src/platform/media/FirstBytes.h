#pragma once

#include <cstddef>
#include <cstdint>

// A quick look at a file's first bytes, in front of FFmpeg's probe: the common containers are
// known by their signature and plain text by its bytes. Only Unsure needs the probe.
enum class FirstBytesKind { Media, NotMedia, Unsure };
FirstBytesKind ClassifyFirstBytes(const uint8_t* bytes, size_t count);
