#pragma once

#include <QString>
#include <functional>

class Window;

// The program runs once per user: the first start listens on a local socket in the user's private
// runtime folder, and a later start asks it to bring its browser window to the front, then ends.
namespace SingleInstance {
// Where the running copy listens: "Kavindo.socket" in the user's runtime folder (XDG_RUNTIME_DIR, mode
// 0700); empty when there is none.
QString SocketPath();

// True when a copy already runs for this user and was asked to come to the front: this one ends.
// Otherwise this copy listens from now on, and `comeForward` runs on the event thread at every later
// start. A socket left by a copy that ended without removing it is replaced.
bool HandOff(std::function<void()> comeForward);

// Stops listening and removes the socket; at the end of the program.
void Stop();

// Shows the window in front of the others and gives it the focus, out of the dock if minimized.
void ComeForward(Window& window);
} // namespace SingleInstance
