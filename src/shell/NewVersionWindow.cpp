/*
 * Shows the version and feature text held in Module1, so those fields must be filled before the
 * window opens. PushButton2 opens the download page and closes the window; PushButton1 only closes
 * it.
 */
#include "shell/NewVersionWindow.h"

#include "platform/desktop/FileManager.h"
#include "platform/framework/HTTPSocket.h"
#include "shell/Module1.h"

#include <QUrl>

void NewVersionWindow::BindEvents() {
  Bind<PushButton>("PushButton1", [this](PushButton& b) { b.Action = [this] { PushButton1_Action(); }; });
  Bind<PushButton>("PushButton2", [this](PushButton& b) { b.Action = [this] { PushButton2_Action(); }; });
  Bind<DisclosureTriangle>("DisclosureTriangle1",
                           [this](DisclosureTriangle& t) { t.Action = [this] { DisclosureTriangle1_Action(); }; });
}

void NewVersionWindow::Event_Open() {
  StaticText2().SetText("There is a new version (" + Module1.webVersion +
                        ") of Kavindo available. Would you like to download this new version?");
  QString features = Module1.webFeatures;
  // Each "::" becomes a carriage return, so "A::B" shows as two lines. The replacement works on a
  // copy and leaves Module1.webFeatures as it was.
  features.replace(QStringLiteral("::"), QString(QChar(13)));
  StaticText4().SetText(features);
}

bool NewVersionWindow::Event_KeyDown(const QString& key) {
  // Return and Enter press the default button, Yes.
  if (key == QString(QChar(13)) || key == QString(QChar(3))) {
    PushButton2().Push();
    return true;
  }
  return false;
}

void NewVersionWindow::PushButton1_Action() { Close(); }

void NewVersionWindow::PushButton2_Action() {
  // The address comes from the server: only a web page is ever opened.
  if (IsWebAddress(Module1.webAddress)) OpenUrl(QUrl(Module1.webAddress, QUrl::StrictMode));
  // The window closes even when the address was refused.
  Close();
}

// Only the height changes: 225 with the triangle open, 122 with it closed.
void NewVersionWindow::DisclosureTriangle1_Action() { SetSize(Width(), DisclosureTriangle1().Value() ? 225 : 122); }
