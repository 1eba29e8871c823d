#include "shell/Startup.h"

#include "platform/framework/App.h"
#include "platform/framework/ControlFactory.h"
#include "platform/framework/FileTypes.h"
#include "platform/framework/Runtime.h"
#include "platform/framework/Window.h"
#include "platform/media/MoviePlayer.h"
#include "platform/toolbar/Toolbar.h"
#include "shell/MenuBar1.h"
#include "shell/Module1.h"
#include "shell/Resources.h"

#include <QCoreApplication>
#include <QGuiApplication>

// The resources live in a static library, so they are registered by hand.
static void initResources() { Q_INIT_RESOURCE(resources); }

namespace Startup {
void RegisterClasses() {
  initResources();
  RegisterFrameworkControls();
  RegisterToolbarControls();
  RegisterMediaControls();
  Module1 = ModuleState();
}

void InitFileTypes() {
  FileTypes::Define({"text", {}, "TEXT", "R*ch"});
  FileTypes::Define({"any", {}, "????", "????"});
}

void NewAppInstance() {
  // What the desktop calls the program: message boxes, which have no title of their own, take it.
  QGuiApplication::setApplicationDisplayName(QString::fromUtf8("Kavindo™"));
  App().menuBar = &MenuBar1::Instance();
}

int Run(const std::function<void()>& openMainWindow, const std::function<bool()>& mainWindowOpen) {
  Runtime::Guard(openMainWindow, "opening the main window");
  if (!mainWindowOpen() && !Runtime::QuitRequested()) return 1;
  return Runtime::exec();
}

void Release() {
  Window::CloseAll();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  MoviePlayer::ReleaseAllEngines();
  ReleaseResources();
  FileTypes::Clear();
  App().menuBar = nullptr;
  MenuBar1::Release();
  Module1 = ModuleState();
}
} // namespace Startup
