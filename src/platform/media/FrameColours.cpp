/*
 * Picks the matrix, range and primaries a decoded frame is to be shown with, then applies them in
 * two steps around the swscale call. SetUpScaler comes first, so that the scaling itself turns YUV
 * into full-range RGB; ToShownPrimaries then rewrites the scaled 32-bit pixels in place. Both read
 * the tags of the same decoded frame, not of the scaled one. The lookup tables are the only state
 * kept between calls, and they do not change once built.
 */
#include "platform/media/FrameColours.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {
using Matrix = std::array<std::array<double, 3>, 3>;

// libmpv's line between SD and HD when a frame does not say.
bool isHd(const AVFrame* frame) { return frame->width >= 1280 || frame->height > 576; }

// A format without a descriptor counts as RGB, so the callers leave it alone. Fewer than three
// components covers grey, grey with alpha and palette formats.
bool isRgbOrGrey(const AVFrame* frame) {
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
  return !desc || (desc->flags & AV_PIX_FMT_FLAG_RGB) || desc->nb_components < 3;
}

// Unspecified, reserved and unlisted values all fall to the size rule, so the result is one of the
// seven listed here.
AVColorSpace shownMatrix(const AVFrame* frame) {
  switch (frame->colorspace) {
  case AVCOL_SPC_BT709:
  case AVCOL_SPC_FCC:
  case AVCOL_SPC_BT470BG:
  case AVCOL_SPC_SMPTE170M:
  case AVCOL_SPC_SMPTE240M:
  case AVCOL_SPC_BT2020_NCL:
  case AVCOL_SPC_BT2020_CL: return frame->colorspace;
  default: return isHd(frame) ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
  }
}

int swsMatrix(AVColorSpace space) {
  switch (space) {
  case AVCOL_SPC_BT709: return SWS_CS_ITU709;
  case AVCOL_SPC_FCC: return SWS_CS_FCC;
  case AVCOL_SPC_SMPTE240M: return SWS_CS_SMPTE240M;
  case AVCOL_SPC_BT2020_NCL:
  case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
  // BT470BG and SMPTE170M both arrive here, since they share the BT.601 coefficients.
  default: return SWS_CS_ITU601;
  }
}

// The YUVJ formats mean full range by themselves, whatever color_range says. An unspecified range
// counts as limited.
bool fullRange(const AVFrame* frame) {
  switch (AVPixelFormat(frame->format)) {
  case AV_PIX_FMT_YUVJ420P:
  case AV_PIX_FMT_YUVJ422P:
  case AV_PIX_FMT_YUVJ444P:
  case AV_PIX_FMT_YUVJ440P:
  case AV_PIX_FMT_YUVJ411P: return true;
  default: return frame->color_range == AVCOL_RANGE_JPEG;
  }
}

AVColorPrimaries shownPrimaries(const AVFrame* frame) {
  switch (frame->color_primaries) {
  case AVCOL_PRI_BT709:
  case AVCOL_PRI_BT470BG:
  case AVCOL_PRI_SMPTE170M:
  case AVCOL_PRI_SMPTE240M:
  case AVCOL_PRI_BT2020:
  case AVCOL_PRI_SMPTE432: return frame->color_primaries;
  case AVCOL_PRI_UNSPECIFIED: break;
  default: return AVCOL_PRI_BT709; // primaries the player would convert otherwise are left alone
  }
  if (isRgbOrGrey(frame)) return AVCOL_PRI_BT709;
  // As libmpv guesses: from the matrix first, then from the size of the standard.
  const AVColorSpace space = shownMatrix(frame);
  if (space == AVCOL_SPC_BT2020_NCL || space == AVCOL_SPC_BT2020_CL) return AVCOL_PRI_BT2020;
  if (space == AVCOL_SPC_BT709 || isHd(frame)) return AVCOL_PRI_BT709;
  // An untagged 720x576 frame is not HD, as 576 is not above 576, and gets BT470BG here; 720x480
  // gets SMPTE170M below, and 640x360 falls through to BT.709.
  if (frame->height == 576 || frame->height == 540) return AVCOL_PRI_BT470BG;
  if (frame->height == 480 || frame->height == 486) return AVCOL_PRI_SMPTE170M;
  return AVCOL_PRI_BT709;
}

// Cofactors over the determinant, which must not be zero.
Matrix inverse(const Matrix& m) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  Matrix r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Taking the indices cyclically builds the cofactor's sign in, and using j for rows and i
      // for columns transposes. For i=0, j=1 this gives m[2][1]*m[0][2] - m[2][2]*m[0][1], already
      // negated.
      const int a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, d = (i + 2) % 3;
      r[i][j] = (m[a][c] * m[b][d] - m[a][d] * m[b][c]) / det;
    }
  return r;
}

Matrix product(const Matrix& x, const Matrix& y) {
  Matrix r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        r[i][j] += x[i][k] * y[k][j];
  return r;
}

// Linear RGB to XYZ for primaries given as the x, y of red, green and blue; every one of them has the
// D65 white point.
Matrix toXyz(const double (&xy)[3][2]) {
  constexpr double whiteX = 0.3127, whiteY = 0.3290;
  Matrix p{};
  // Each column is one primary's XYZ at Y = 1; BT.709 red gives 0.640/0.330 = 1.939 for X.
  for (int c = 0; c < 3; ++c) {
    p[0][c] = xy[c][0] / xy[c][1];
    p[1][c] = 1;
    p[2][c] = (1 - xy[c][0] - xy[c][1]) / xy[c][1];
  }
  const Matrix inv = inverse(p);
  const double white[3] = {whiteX / whiteY, 1, (1 - whiteX - whiteY) / whiteY};
  // Solves for the amount of each primary that adds up to the white point, so that RGB (1, 1, 1)
  // maps exactly to D65.
  for (int c = 0; c < 3; ++c) {
    const double s = inv[c][0] * white[0] + inv[c][1] * white[1] + inv[c][2] * white[2];
    for (int r = 0; r < 3; ++r)
      p[r][c] *= s;
  }
  return p;
}

Matrix toXyz(AVColorPrimaries primaries) {
  static constexpr double bt709[3][2] = {{0.640, 0.330}, {0.300, 0.600}, {0.150, 0.060}};
  static constexpr double bt470bg[3][2] = {{0.640, 0.330}, {0.290, 0.600}, {0.150, 0.060}};
  static constexpr double smpte170m[3][2] = {{0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}};
  static constexpr double bt2020[3][2] = {{0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}};
  static constexpr double p3[3][2] = {{0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}};
  switch (primaries) {
  case AVCOL_PRI_BT470BG: return toXyz(bt470bg);
  case AVCOL_PRI_SMPTE170M:
  case AVCOL_PRI_SMPTE240M: return toXyz(smpte170m);
  case AVCOL_PRI_BT2020: return toXyz(bt2020);
  case AVCOL_PRI_SMPTE432: return toXyz(p3);
  default: return toXyz(bt709);
  }
}

// The player converts primaries in linear light through the BT.1886 curve, a power of 2.4, both ways.
// Linear light is kept in 16 bits and the matrix in fixed point with 14 fractional bits.
constexpr double Gamma = 2.4;
constexpr int LinearMax = 65535;
constexpr int FractionBits = 14;

// Built on first use; the language makes that initialisation safe when several threads decode at
// once.
const std::vector<int32_t>& decodeTable() {
  static const std::vector<int32_t> table = [] {
    std::vector<int32_t> t(256);
    for (int i = 0; i < 256; ++i)
      t[size_t(i)] = int32_t(std::lround(LinearMax * std::pow(i / 255.0, Gamma)));
    return t;
  }();
  return table;
}

// One entry for each 16-bit linear value, so an index must lie within 0 to LinearMax.
const std::vector<uint8_t>& encodeTable() {
  static const std::vector<uint8_t> table = [] {
    std::vector<uint8_t> t(LinearMax + 1);
    for (int i = 0; i <= LinearMax; ++i)
      t[size_t(i)] = uint8_t(std::lround(255 * std::pow(double(i) / LinearMax, 1 / Gamma)));
    return t;
  }();
  return table;
}
} // namespace

namespace FrameColours {
void SetUpScaler(SwsContext* scaler, const AVFrame* frame) {
  if (!scaler || isRgbOrGrey(frame)) return;
  const int* from = sws_getCoefficients(swsMatrix(shownMatrix(frame)));
  const int* to = sws_getCoefficients(SWS_CS_DEFAULT);
  // Target range 1 is full; brightness 0 with contrast and saturation at 1 << 16, which is 1.0 in
  // 16.16 fixed point, leaves the picture otherwise unchanged.
  sws_setColorspaceDetails(scaler, from, fullRange(frame) ? 1 : 0, to, 1, 0, 1 << 16, 1 << 16);
}

// Expects 32-bit pixels laid out as 0xAARRGGBB with colour not premultiplied by alpha, as
// Format_RGB32 and Format_ARGB32 have.
void ToShownPrimaries(const AVFrame* frame, QImage& image) {
  if (frame->color_trc == AVCOL_TRC_SMPTE2084 || frame->color_trc == AVCOL_TRC_ARIB_STD_B67) return;
  if (isRgbOrGrey(frame) && frame->color_primaries == AVCOL_PRI_UNSPECIFIED) return;
  const AVColorPrimaries primaries = shownPrimaries(frame);
  if (primaries == AVCOL_PRI_BT709) return;
  // Source RGB to XYZ, then XYZ to BT.709 RGB. Both sides share the D65 white, so each row sums to
  // about 1 and greys stay grey.
  const Matrix m = product(inverse(toXyz(AVCOL_PRI_BT709)), toXyz(primaries));
  int32_t k[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      k[i][j] = int32_t(std::lround(m[i][j] * (1 << FractionBits)));
  const int32_t* linear = decodeTable().data();
  const uint8_t* encode = encodeTable().data();
  const auto channel = [&](const int32_t(&row)[3], int32_t r, int32_t g, int32_t b) -> uint32_t {
    // The sum fits 32 bits while a row's positive factors total at most 2; the largest here is
    // about 1.66, for BT.2020 red. Adding half a unit before the shift rounds to nearest.
    const int32_t v = (row[0] * r + row[1] * g + row[2] * b + (1 << (FractionBits - 1))) >> FractionBits;
    // Colours outside BT.709 leave the range: pure BT.2020 red gives about 108,800 for red and
    // negative green and blue, clamped to 65535, 0 and 0. Without the clamp the table would be
    // read out of bounds.
    return encode[std::clamp(v, 0, LinearMax)];
  };
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const uint32_t p = row[x];
      const int32_t r = linear[(p >> 16) & 0xff], g = linear[(p >> 8) & 0xff], b = linear[p & 0xff];
      // Alpha is carried over untouched.
      row[x] = (p & 0xff000000u) | channel(k[0], r, g, b) << 16 | channel(k[1], r, g, b) << 8 | channel(k[2], r, g, b);
    }
  }
}
} // namespace FrameColours
