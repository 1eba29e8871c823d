/*
 * Splits the movie player's bar into button and track rectangles, turns a point on the track into
 * a position, and paints the result. LayoutPlayerBar comes first, and both PlayerBarFraction and
 * PaintPlayerBar work from its rectangles, so clicks and drawing agree. An empty rectangle means
 * that the control was dropped for lack of room, and painting skips it. The fraction and the knob
 * use the same groove, the track less 4 pixels at each end.
 */
#include "platform/media/PlayerBar.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {
constexpr int ButtonWidth = 16;
constexpr int StepWidth = 14;
constexpr int MinTrack = 40; // below this a button gives its room back to the track
const QColor BarColor(214, 214, 214);
const QColor InkColor(55, 55, 55);
const QColor FaintInk(150, 150, 150);

void paintPlay(QPainter& p, const QRect& r, bool playing, const QColor& ink) {
  const int cy = r.center().y();
  // Half the symbol's height without the middle row: a 16-pixel bar gives 5, so the pause bars are
  // 11 rows tall.
  const int half = std::max(2, (r.height() - 6) / 2);
  if (playing) {
    p.fillRect(QRect(r.left() + 4, cy - half, 3, 2 * half + 1), ink);
    p.fillRect(QRect(r.left() + 9, cy - half, 3, 2 * half + 1), ink);
    return;
  }
  QPainterPath path;
  path.moveTo(r.left() + 4, cy - half);
  path.lineTo(r.left() + 4, cy + half + 1);
  path.lineTo(r.left() + 12, cy);
  path.closeSubpath();
  p.fillPath(path, ink);
}

void paintStep(QPainter& p, const QRect& r, bool forward, const QColor& ink) {
  const int cy = r.center().y();
  const int half = std::max(2, (r.height() - 8) / 2);
  QPainterPath path;
  const int bar = forward ? r.right() - 3 : r.left() + 3;
  const int tip = forward ? r.right() - 4 : r.left() + 4;
  const int base = forward ? r.left() + 3 : r.right() - 3;
  path.moveTo(base, cy - half);
  path.lineTo(base, cy + half + 1);
  path.lineTo(tip, cy);
  path.closeSubpath();
  p.fillPath(path, ink);
  // A QRect grows to the right from its left edge, so the backward bar starts one pixel earlier to
  // mirror the forward one: in a 14-pixel button they cover columns 2-3 and 10-11.
  p.fillRect(QRect(bar - (forward ? 0 : 1), cy - half, 2, 2 * half + 1), ink);
}

void paintSpeaker(QPainter& p, const QRect& r, bool muted, const QColor& ink) {
  const int cy = r.center().y();
  QPainterPath path;
  path.moveTo(r.left() + 3, cy - 2);
  path.lineTo(r.left() + 6, cy - 2);
  path.lineTo(r.left() + 9, cy - 5);
  path.lineTo(r.left() + 9, cy + 6);
  path.lineTo(r.left() + 6, cy + 3);
  path.lineTo(r.left() + 3, cy + 3);
  path.closeSubpath();
  p.fillPath(path, ink);
  p.setPen(ink);
  if (muted) {
    p.drawLine(r.left() + 11, cy - 3, r.left() + 14, cy + 3);
    p.drawLine(r.left() + 11, cy + 3, r.left() + 14, cy - 3);
  } else {
    // Qt counts arc angles in sixteenths of a degree from three o'clock, so this arc runs from -60
    // to +60 degrees and opens away from the speaker.
    p.drawArc(QRect(r.left() + 7, cy - 4, 6, 9), -60 * 16, 120 * 16);
  }
}
} // namespace

PlayerBarLayout LayoutPlayerBar(const QRect& bar, bool speaker, bool stepButtons) {
  PlayerBarLayout layout;
  if (bar.width() <= 0 || bar.height() <= 0) return layout;
  int left = bar.left();
  // QRect::right() is the last pixel inside, so one is added to make right - left a width.
  int right = bar.right() + 1;
  const int playWidth = std::min(ButtonWidth, bar.width());
  layout.play = QRect(left, bar.top(), playWidth, bar.height());
  left += playWidth;
  if (stepButtons && right - left - 2 * StepWidth >= MinTrack) {
    layout.stepForward = QRect(right - StepWidth, bar.top(), StepWidth, bar.height());
    layout.stepBack = QRect(right - 2 * StepWidth, bar.top(), StepWidth, bar.height());
    right -= 2 * StepWidth;
  }
  // The step buttons have first claim on the room. With both wanted, 100 pixels leave 100 - 16 -
  // 28 - 16 = 40 and everything fits; at 99 the speaker goes; at 83 the step buttons go and the
  // speaker fits again.
  if (speaker && right - left - ButtonWidth >= MinTrack) {
    layout.speaker = QRect(right - ButtonWidth, bar.top(), ButtonWidth, bar.height());
    right -= ButtonWidth;
  }
  if (right - left >= 8) layout.track = QRect(left, bar.top(), right - left, bar.height());
  return layout;
}

double PlayerBarFraction(const PlayerBarLayout& layout, int x) {
  const QRect groove = layout.track.adjusted(4, 0, -4, 0);
  // An 8-pixel track leaves a groove of width 0, and a width of 1 would divide by zero below.
  if (groove.width() <= 1) return 0;
  return std::clamp(double(x - groove.left()) / double(groove.width() - 1), 0.0, 1.0);
}

void PaintPlayerBar(QPainter& p, const QRect& bar, const PlayerBarLayout& layout, const PlayerBarState& state) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillRect(bar, BarColor);
  p.setPen(FaintInk);
  p.drawLine(bar.topLeft(), bar.topRight());
  const QColor ink = state.enabled ? InkColor : FaintInk;
  if (!layout.play.isEmpty()) paintPlay(p, layout.play, state.playing, ink);
  if (!layout.track.isEmpty()) {
    const QRect groove = layout.track.adjusted(4, 0, -4, 0);
    const int cy = bar.center().y();
    p.fillRect(QRect(groove.left(), cy - 1, groove.width(), 3), QColor(170, 170, 170));
    if (state.enabled && groove.width() > 1) {
      // The inverse of PlayerBarFraction: 1.0 lands on the groove's last pixel. The 4-pixel inset
      // leaves room for the knob's radius of 3 at both ends.
      const int x = groove.left() + int(std::clamp(state.fraction, 0.0, 1.0) * (groove.width() - 1));
      p.fillRect(QRect(groove.left(), cy - 1, x - groove.left(), 3), QColor(90, 110, 160));
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawEllipse(QPoint(x, cy), 3, 3);
    }
  }
  if (!layout.speaker.isEmpty()) paintSpeaker(p, layout.speaker, state.muted, ink);
  if (!layout.stepBack.isEmpty()) paintStep(p, layout.stepBack, false, ink);
  if (!layout.stepForward.isEmpty()) paintStep(p, layout.stepForward, true, ink);
  p.restore();
}
