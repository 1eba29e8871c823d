#pragma once

class Window;

// Transparency level of a window: 0 opaque up to 255 invisible; 128 lets the content behind show
// through about half. A floating window (one inside another's content) is blended by Qt itself, on
// every display; a top-level one needs a compositor.
void SetTransparencyMBS(Window& window, int level);
// The window's opacity now, 1 for opaque.
double TransparencyOpacity(Window& window);

// Window transitions: with effect 4 (fade) and action 2 (hide) a visible floating window fades out in
// a fifth of a second, ready to be hidden at once: a picture of it fades in its place without holding
// up the event thread, and the window keeps its own transparency for the next showing. Top-level and
// hidden windows skip the effect.
void TransitionWindowMBS(Window& window, Window& parent, int effect, int action);

namespace WindowTransition {
constexpr int EffectFade = 4;
constexpr int ActionHide = 2;
} // namespace WindowTransition
