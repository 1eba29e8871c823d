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

  // Reports a fault that reached the top; returns normally. where, when known, goes to the fault log
  // with the fault's text; the message shown does not name it.
  static void ReportUnhandledFault(const std::exception& fault, const QString& where = {});
  // Runs body, reporting any fault it lets escape; where names body in the fault log.
  static void Guard(const std::function<void()>& body, const QString& where = {});
  // The guard of a handler, called inside its catch (const RuntimeException&) block: reports the fault
  // being handled as "NilObject in <where>" or "OutOfBounds in <where>" and returns; any other fault
  // goes on up. Works in coroutine bodies too, where a guard taking a function could not await.
  static void ReportFaultIn(const QString& where);

  // Ends the program after closing every open window through its Close event; every quit route
  // (menu, close box, the session ending, a termination signal) comes here.
  static void Quit(int exitCode = 0);
  // Whether a quit was asked for since the run time started.
  static bool QuitRequested();
  // Runs the event loop; returns at once when a quit was asked for before it started.
  static int exec();
  // Tests start each case as if no quit had been asked for.
  static void ForgetQuitForTests();

  // What the session manager's save request saves; the program goes on running.
  static void SetSessionSaveHandler(std::function<void()> save);
  static void SaveForSession();

protected:
  bool event(QEvent* event) override;

private:
  void watchTerminationSignals();
};
