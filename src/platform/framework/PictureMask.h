#pragma once

#include "platform/framework/Picture.h"

#include <QColor>
#include <array>

// Pixel work on pictures and their masks, on the event thread.

// Replaces every red, green and blue value v by table[v] (clamped to 0..255); alpha stays.
using RemapTable = std::array<int, 256>;
void RemapRGB(Picture& picture, const RemapTable& table);

void FillPicture(Picture& picture, int x, int y, int width, int height, const QColor& colour);

// Draws source at its own size at (x, y) into target's colour, through source's mask when it has one
// (mask value m keeps m/255 of what was there) and through its own alpha.
void DrawPictureInto(Picture& target, const Picture& source, int x, int y);

// The colour with the mask turned into alpha, ready to show over anything.
QImage MaskedImage(const Picture& picture);
