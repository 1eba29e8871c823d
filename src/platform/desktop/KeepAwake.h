#pragma once

#include <QString>

// Keeps the display awake while the full-screen player is open: the desktop's screen saver is asked
// over the session bus (org.freedesktop.ScreenSaver) without the event thread ever waiting on it, and
// its cookie is given back at End however late the answer comes. With no bus, or no answer within
// ReplyTimeoutMs, each UpdateSystemActivity resets the X screen saver instead (nothing elsewhere).
namespace KeepAwake {
constexpr int ReplyTimeoutMs = 2000;

void Begin();
void End();
bool Active();
// The screen saver's cookie while it holds one (0 otherwise), and whether the fallback is in use.
unsigned Cookie();
bool UsingFallback();
// How often the fallback has reset the X screen saver; watched by tests.
int FallbackResets();
} // namespace KeepAwake

// Tells the system the user is active (type 1): restarts its idle timers while a KeepAwake runs.
void UpdateSystemActivity(int activityType);
