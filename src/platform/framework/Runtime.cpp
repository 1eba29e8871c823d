#include "platform/framework/Runtime.h"

#include "platform/framework/Dialogs.h"
#include "platform/framework/FaultLog.h"
#include "platform/framework/Faults.h"
#include "platform/framework/Keyboard.h"
#include "platform/framework/Window.h"

#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace {
bool quitting = false;
bool quitRequested = false;
int quitStatus = 0;
int signalPipe[2] = {-1, -1};
volatile sig_atomic_t signalsSeen = 0;
std::function<void()> sessionSave;

// The window that an event for this object reaches: the one holding the nearest widget among the
// object and its parents; none for objects outside every window.
Window* windowReceiving(QObject* receiver) {
  for (QObject* object = receiver; object; object = object->parent())
    if (object->isWidgetType()) return Window::FromWidget(static_cast<QWidget*>(object));
  return nullptr;
}

// Names the object an escaped fault came from and the event it was handling, for the fault log.
QString eventPlace(QObject* receiver, QEvent* event) {
  QString place = QString::fromLatin1(receiver->metaObject()->className());
  if (!receiver->objectName().isEmpty()) place += " " + receiver->objectName();
  if (Window* window = windowReceiving(receiver)) place += " in the window \"" + window->Title() + "\"";
  return place + " handling event " + QString::number(int(event->type()));
}

void onTerminationSignal(int signal) {
  // The first asks the event loop to quit; a second means the loop is not listening (a handler that
  // hangs), so the program ends at once.
  if (signalsSeen) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  signalsSeen = 1;
  const char byte = 1;
  [[maybe_unused]] ssize_t written = ::write(signalPipe[1], &byte, 1);
}
} // namespace

Runtime::Runtime(int& argc, char** argv) : QApplication(argc, argv) {
  InstallFaultOutput();
  setQuitOnLastWindowClosed(false); // the main window's Close event decides
  quitRequested = false;
  // A save request comes before a logout that the user may still cancel: save, but stay.
  connect(this, &QGuiApplication::commitDataRequest, this, [](QSessionManager&) { SaveForSession(); });
  watchTerminationSignals();
  Keyboard::Install();
}

void Runtime::SetSessionSaveHandler(std::function<void()> save) { sessionSave = std::move(save); }

void Runtime::SaveForSession() {
  if (sessionSave) Guard(sessionSave, "saving for the session");
}

bool Runtime::event(QEvent* event) {
  // The session really ending (or anything else asking the application to quit) goes through the
  // windows' Close events like every other quit.
  if (event->type() == QEvent::Quit) {
    Quit(0);
    return true;
  }
  return QApplication::event(event);
}

int Runtime::exec() {
  // A quit asked for before the loop ran would otherwise be lost, and the loop would run on with no window.
  if (quitRequested) return quitStatus;
  return QApplication::exec();
}

bool Runtime::QuitRequested() { return quitRequested; }

void Runtime::ForgetQuitForTests() {
  quitRequested = false;
  quitStatus = 0;
}

void Runtime::watchTerminationSignals() {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, [] {
    char byte;
    [[maybe_unused]] ssize_t got = ::read(signalPipe[0], &byte, 1);
    Quit(0);
  });
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool Runtime::notify(QObject* receiver, QEvent* event) {
  try {
    // Every handler a window's event runs, and every loop such a handler runs, finishes before a close
    // meanwhile deletes the window.
    std::optional<Window::BusyScope> busy;
    if (Window* window = windowReceiving(receiver)) busy.emplace(*window);
    return QApplication::notify(receiver, event);
  } catch (const std::exception& fault) {
    ReportUnhandledFault(fault, eventPlace(receiver, event));
  } catch (...) {
    ReportUnhandledFault(RuntimeException("unknown fault"), eventPlace(receiver, event));
  }
  return false;
}

void Runtime::ReportUnhandledFault(const std::exception& fault, const QString& where) {
  LogFault(where.isEmpty() ? QStringLiteral("an unhandled fault") : where, fault);
  QString kind = "RuntimeException";
  if (auto* known = dynamic_cast<const RuntimeException*>(&fault)) kind = known->ClassName();
  try {
    MsgBox("An exception of class " + kind + " was not handled." + QChar(13) + QString::fromUtf8(fault.what()));
  } catch (...) {
    // Nothing more can be reported.
  }
}

void Runtime::Guard(const std::function<void()>& body, const QString& where) {
  try {
    body();
  } catch (const std::exception& fault) {
    ReportUnhandledFault(fault, where);
  }
}

void Runtime::ReportFaultIn(const QString& where) {
  try {
    throw;
  } catch (const NilObjectException& fault) {
    LogFault(where, fault);
    MsgBox("NilObject in " + where);
  } catch (const OutOfBoundsException& fault) {
    LogFault(where, fault);
    MsgBox("OutOfBounds in " + where);
  }
}

void Runtime::Quit(int exitCode) {
  if (quitting) return;
  quitting = true;
  quitRequested = true;
  quitStatus = exitCode;
  Guard([] { Window::CloseAll(); }, "closing every window to quit");
  QCoreApplication::exit(exitCode);
  quitting = false;
}
