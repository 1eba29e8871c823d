#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <memory>

class QPainter;

// A picture, shared by reference as pictures are; a null reference is the nil picture.
class Picture {
public:
  Picture(int width, int height);
  explicit Picture(QImage image);

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  const QImage& Image() const { return image_; }
  QImage& Image() { return image_; }

  // A mask is a picture of its own: black shows, white hides.
  static QImage ApplyMask(const QImage& picture, const QImage& mask);

  // The picture's own mask, the same size, made all black (fully shown) on first use (PictureMask.cpp).
  std::shared_ptr<Picture> Mask();
  bool HasMask() const { return mask_ != nullptr; }
  const std::shared_ptr<Picture>& ExistingMask() const { return mask_; }
  void SetMask(std::shared_ptr<Picture> mask) { mask_ = std::move(mask); }

private:
  QImage image_;
  std::shared_ptr<Picture> mask_;
};

using PictureRef = std::shared_ptr<Picture>;

// Drawing surface handed to Paint events, in the control's own pixels.
class Graphics {
public:
  Graphics(QPainter& painter, int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  QColor ForeColor;
  int PenWidth = 1;
  int TextSize = 12;
  bool Bold = false;
  QString TextFont; // a font family; empty for the system font

  void FillRect(int x, int y, int width, int height);
  void DrawRect(int x, int y, int width, int height);
  void DrawString(const QString& text, int x, int baselineY);
  // The width of text drawn in the current font, size and weight.
  int StringWidth(const QString& text);
  void DrawPicture(const Picture& picture, int x, int y);
  void DrawPicture(const Picture& picture, int x, int y, int width, int height);
  QPainter& Painter() { return painter_; }

private:
  void usePen();
  void useFont();
  QPainter& painter_;
  QFont baseFont_;
  int width_;
  int height_;
};
