/*
 * Recolours, fills and combines pictures, with masks taken into account. Code that writes single
 * pixels first converts the target in place to ARGB32, where a pixel is one QRgb whose colour is
 * not multiplied by its alpha. A picture without a mask counts as fully shown, and drawing it does
 * not create one.
 */
#include "platform/framework/PictureMask.h"

#include <QPainter>
#include <algorithm>

// Even a call that only reads creates the mask; HasMask and ExistingMask look without doing so.
std::shared_ptr<Picture> Picture::Mask() {
  if (!mask_) {
    mask_ = std::make_shared<Picture>(Width(), Height());
    mask_->Image().fill(Qt::black);
  }
  return mask_;
}

namespace {
QImage& asArgb(QImage& image) {
  if (image.format() != QImage::Format_ARGB32) image = image.convertToFormat(QImage::Format_ARGB32);
  return image;
}
} // namespace

void RemapRGB(Picture& picture, const RemapTable& table) {
  QImage& image = asArgb(picture.Image());
  auto t = [&](int v) { return std::clamp(table[size_t(v)], 0, 255); };
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      line[x] = qRgba(t(qRed(line[x])), t(qGreen(line[x])), t(qBlue(line[x])), qAlpha(line[x]));
  }
}

void FillPicture(Picture& picture, int x, int y, int width, int height, const QColor& colour) {
  QPainter painter(&picture.Image());
  // Source mode replaces the pixels, alpha included, where the default mode would blend a
  // translucent colour with what was there.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(x, y, width, height, colour);
}

void DrawPictureInto(Picture& target, const Picture& source, int x, int y) {
  QImage& out = asArgb(target.Image());
  // This stays a snapshot even when source and target are the same picture, since writing to the
  // target detaches it from shared data.
  const QImage in = source.Image().convertToFormat(QImage::Format_ARGB32);
  QImage mask;
  if (source.HasMask()) mask = source.ExistingMask()->Image().convertToFormat(QImage::Format_ARGB32);
  for (int sy = 0; sy < in.height(); ++sy) {
    const int ty = y + sy;
    if (ty < 0 || ty >= out.height()) continue;
    const auto* src = reinterpret_cast<const QRgb*>(in.constScanLine(sy));
    // The mask is not stretched here as it is in ApplyMask: rows and columns beyond a smaller mask
    // show fully.
    const QRgb* m =
        mask.isNull() || sy >= mask.height() ? nullptr : reinterpret_cast<const QRgb*>(mask.constScanLine(sy));
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(ty));
    for (int sx = 0; sx < in.width(); ++sx) {
      const int tx = x + sx;
      if (tx < 0 || tx >= out.width()) continue;
      // Opacity in 0..255*255: the source's alpha times the mask's "shows" share.
      const int shows = m && sx < mask.width() ? 255 - qGray(m[sx]) : 255;
      const int opacity = qAlpha(src[sx]) * shows;
      if (opacity == 0) continue;
      const int keep = 255 * 255 - opacity;
      // Adding half the divisor rounds to nearest. Opaque red 200 over red 100 with mask value 64
      // has opacity 255 * 191 = 48705 and keep 16320, which gives 175.
      auto mix = [&](int a, int b) { return (a * opacity + b * keep + 255 * 255 / 2) / (255 * 255); };
      dst[tx] = qRgba(mix(qRed(src[sx]), qRed(dst[tx])), mix(qGreen(src[sx]), qGreen(dst[tx])),
                      mix(qBlue(src[sx]), qBlue(dst[tx])), qAlpha(dst[tx]));
    }
  }
}

QImage MaskedImage(const Picture& picture) {
  if (!picture.HasMask()) return picture.Image();
  return Picture::ApplyMask(picture.Image(), picture.ExistingMask()->Image());
}
