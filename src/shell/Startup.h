#pragma once

#include <functional>

// The steps of start-up and shut-down that the program and its tests share.
namespace Startup {
// Registers the platform's control classes with the window builder; the program's own
// (RegisterPlaybackControls) are registered by whoever starts it, above this layer.
void RegisterClasses();
// Defines the file types "text" and "any".
void InitFileTypes();
// Creates the application object with its menu bar.
void NewAppInstance();
// Opens the main window and runs the event loop; returns the program's exit status. A start-up that
// ends with no window open (a fault, reported) ends the program with status 1 rather than leaving a
// process with nothing to close.
int Run(const std::function<void()>& openMainWindow, const std::function<bool()>& mainWindowOpen);
// Releases what the program holds once the event loop has ended.
void Release();
} // namespace Startup
