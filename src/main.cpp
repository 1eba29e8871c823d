#include "browser/MainWindow.h"
#include "platform/framework/Runtime.h"
#include "shell/Startup.h"

#include <clocale>

int main(int argc, char** argv) {
  Runtime runtime(argc, argv);
  // Number formatting never follows the locale, and libmpv insists on it.
  std::setlocale(LC_NUMERIC, "C");

  Startup::RegisterClasses();
  Startup::InitFileTypes();
  Startup::NewAppInstance();
  Runtime::Guard([] { MainWindow::Instance(); });
  const int status = Runtime::exec();
  Startup::Release();
  return status;
}
