/*
 * Holds pixel images, applies masks to them and draws shapes, text and pictures through a
 * QPainter. Graphics keeps its own colour, pen and font settings and passes them to the painter as
 * each drawing call needs them, so a change takes effect at the next call. The painter is borrowed
 * and must outlive the Graphics object.
 */
#include "platform/framework/Picture.h"

#include <QFontMetrics>
#include <QPainter>

Picture::Picture(int width, int height) : image_(width, height, QImage::Format_ARGB32_Premultiplied) {
  image_.fill(Qt::white);
}

Picture::Picture(QImage image) : image_(std::move(image)) {}

QImage Picture::ApplyMask(const QImage& picture, const QImage& mask) {
  // This format is not premultiplied, so alpha can change without touching the colours.
  QImage result = picture.convertToFormat(QImage::Format_ARGB32);
  if (mask.isNull()) return result;
  const QImage m = mask.scaled(result.size()).convertToFormat(QImage::Format_Grayscale8);
  for (int y = 0; y < result.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    const uchar* maskLine = m.constScanLine(y);
    for (int x = 0; x < result.width(); ++x) {
      // Mask 0 keeps the alpha and 255 clears it; alpha 200 under mask 51 gives 200 * 204 / 255 =
      // 160.
      const int alpha = qAlpha(line[x]) * (255 - maskLine[x]) / 255;
      line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), alpha);
    }
  }
  return result;
}

Graphics::Graphics(QPainter& painter, int width, int height)
    : ForeColor(Qt::black), painter_(painter), baseFont_(painter.font()), width_(width), height_(height) {}

void Graphics::usePen() {
  QPen pen(ForeColor);
  pen.setWidth(PenWidth);
  pen.setJoinStyle(Qt::MiterJoin);
  painter_.setPen(pen);
  painter_.setBrush(Qt::NoBrush);
}

void Graphics::FillRect(int x, int y, int width, int height) { painter_.fillRect(x, y, width, height, ForeColor); }

void Graphics::DrawRect(int x, int y, int width, int height) {
  // Drawn inside the rectangle, as the pen width grows inward.
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(ForeColor);
  const int w = std::max(1, PenWidth);
  painter_.drawRect(x, y, width, w);
  // With y 10, height 20 and w 2 this bar covers rows 28 and 29.
  painter_.drawRect(x, y + height - w, width, w);
  painter_.drawRect(x, y, w, height);
  painter_.drawRect(x + width - w, y, w, height);
  painter_.setBrush(Qt::NoBrush);
}

void Graphics::useFont() {
  // Starting from the painter's first font lets an emptied TextFont bring that family back.
  QFont font = baseFont_;
  if (!TextFont.isEmpty()) font.setFamily(TextFont);
  font.setPixelSize(TextSize);
  font.setBold(Bold);
  painter_.setFont(font);
}

void Graphics::DrawString(const QString& text, int x, int baselineY) {
  usePen();
  useFont();
  painter_.drawText(x, baselineY, text);
}

int Graphics::StringWidth(const QString& text) {
  // Measuring needs the font DrawString would set, not the one last left on the painter.
  useFont();
  return painter_.fontMetrics().horizontalAdvance(text);
}

void Graphics::DrawPicture(const Picture& picture, int x, int y) { painter_.drawImage(x, y, picture.Image()); }

void Graphics::DrawPicture(const Picture& picture, int x, int y, int width, int height) {
  painter_.drawImage(QRect(x, y, width, height), picture.Image());
}
