#pragma once

// The steps of start-up and shut-down that the program and its tests share.
namespace Startup {
// Registers every control class the window builder can make.
void RegisterClasses();
// Defines the file types "text" and "any".
void InitFileTypes();
// Creates the application object with its menu bar.
void NewAppInstance();
// Releases what the program holds once the event loop has ended.
void Release();
} // namespace Startup
