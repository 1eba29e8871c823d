#include "browser/MainWindow.h"
#include "platform/framework/Runtime.h"
#include "playback/canvasbutton.h"
#include "shell/SingleInstance.h"
#include "shell/Startup.h"

#include <clocale>

int main(int argc, char** argv) {
  Runtime runtime(argc, argv);
  // Number formatting never follows the locale, and libmpv insists on it.
  std::setlocale(LC_NUMERIC, "C");
  // A second browser would write its own settings and favorites over the first one's at its close.
  if (SingleInstance::HandOff([] {
        if (MainWindow* w = MainWindow::Existing()) SingleInstance::ComeForward(*w);
      }))
    return 0;

  Startup::RegisterClasses();
  RegisterPlaybackControls();
  Startup::InitFileTypes();
  Startup::NewAppInstance();
  Runtime::SetSessionSaveHandler([] {
    if (MainWindow* w = MainWindow::Existing()) w->SavePrefs();
  });
  const int status = Startup::Run([] { MainWindow::Instance(); },
                                  [] { return MainWindow::Existing() && !MainWindow::Existing()->IsClosed(); });
  Startup::Release();
  SingleInstance::Stop();
  return status;
}
