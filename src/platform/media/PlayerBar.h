#pragma once

#include <QRect>

class QPainter;

// The movie player's 16-pixel controller bar: where its buttons are for a given width, and its
// drawing. Narrow players keep the play button and the position track and drop the rest.
struct PlayerBarLayout {
  QRect play;
  QRect track;
  QRect speaker;
  QRect stepBack;
  QRect stepForward;
};

PlayerBarLayout LayoutPlayerBar(const QRect& bar, bool speaker, bool stepButtons);

struct PlayerBarState {
  bool playing = false;
  bool muted = false;
  double fraction = 0; // position within the movie, 0..1
  bool enabled = true; // false without a movie
};

void PaintPlayerBar(QPainter& painter, const QRect& bar, const PlayerBarLayout& layout, const PlayerBarState& state);
// The position 0..1 that a point on the track stands for.
double PlayerBarFraction(const PlayerBarLayout& layout, int x);
