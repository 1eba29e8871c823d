#pragma once

class Window;

// Transparency level of a window: 0 opaque up to 255 invisible; 128 lets the content behind show
// through about half.
void SetTransparencyMBS(Window& window, int level);

// Window transitions: with effect 4 (fade) and action 2 (hide) the window fades out briefly, ready to
// be hidden; it keeps its own transparency for the next showing. Displays that cannot fade (offscreen,
// Wayland) and hidden windows skip the effect; the fade never takes longer than a fifth of a second.
void TransitionWindowMBS(Window& window, Window& parent, int effect, int action);

namespace WindowTransition {
constexpr int EffectFade = 4;
constexpr int ActionHide = 2;
} // namespace WindowTransition
