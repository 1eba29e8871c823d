#pragma once

#include <QApplication>
#include <exception>
#include <functional>

// The application run time: the event loop and the one handler of faults that nothing caught. A fault
// that escapes an event handler is reported and the program goes on.
class Runtime : public QApplication {
public:
  Runtime(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // Reports a fault that reached the top; returns normally.
  static void ReportUnhandledFault(const std::exception& fault);
  // Runs body, reporting any fault it lets escape.
  static void Guard(const std::function<void()>& body);

  // Ends the program after closing every open window through its Close event; every quit route
  // (menu, close box, the session ending, a termination signal) comes here.
  static void Quit(int exitCode = 0);
  // Runs the event loop until Quit; a Quit that came before the loop started (while the main window
  // was still opening) makes it return at once.
  static int exec();

private:
  void watchTerminationSignals();
};
