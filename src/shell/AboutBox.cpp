/*
 * Fills and runs the About window. Description edits the window's design data so that StaticText2
 * carries the build's web address, BindEvents attaches the paint and press handlers, and
 * Event_Open writes the version and build date into their labels.
 */
#include "shell/AboutBox.h"

#include "platform/framework/App.h"
#include "shell/Resources.h"

#include <QJsonArray>
#include <QLocale>

#ifndef KAVINDO_MAKER_WEB_ADDRESS
// The build can define this macro itself; the value here applies only when it has not.
#define KAVINDO_MAKER_WEB_ADDRESS "www.kavindo.example.org"
#endif

QString AboutBox::MakerWebAddress() { return QStringLiteral(KAVINDO_MAKER_WEB_ADDRESS); }

QJsonObject AboutBox::Description(const QString& className) const {
  QJsonObject description = Window::Description(className);
  QJsonArray controls = description.value("controls").toArray();
  // The JSON values taken out here are copies, so a changed design goes back into the array and
  // the array back into the description.
  for (qsizetype i = 0; i < controls.size(); ++i) {
    QJsonObject design = controls[i].toObject();
    if (design.value("name").toString() != "StaticText2") continue;
    design["text"] = MakerWebAddress();
    controls[i] = design;
  }
  description["controls"] = controls;
  return description;
}

void AboutBox::BindEvents() {
  Bind<Canvas>("Canvas2", [this](Canvas& c) { c.Paint = [this](Graphics& g) { Canvas2_Paint(g); }; });
  Bind<Label>("StaticText2",
              [this](Label& l) { l.MouseDown = [this](int x, int y) { return StaticText2_MouseDown(x, y); }; });
}

void AboutBox::Event_Open() {
  VersionNumber().SetText(App().LongVersion());
  BuildDateStatic().SetText(QLocale::system().toString(App().BuildDate().ToQDateTime().date(), QLocale::ShortFormat));
}

bool AboutBox::Event_MouseDown(int x, int y) {
  (void)x;
  (void)y;
  Close();
  return false;
}

void AboutBox::Canvas2_Paint(Graphics& g) {
  // A paint handler shows no message: without its pictures the icon is simply not drawn.
  PictureRef icon, mask;
  try {
    icon = iconback();
    mask = iconbackMask();
  } catch (const NilObjectException&) {
    return;
  }
  // Pictures that come back empty without an exception end the same way.
  if (!icon || !mask) return;
  g.DrawPicture(Picture(Picture::ApplyMask(icon->Image(), mask->Image())), 0, 0);
}

bool AboutBox::StaticText2_MouseDown(int x, int y) {
  (void)x;
  (void)y;
  // A press on the address opens no page.
  return false;
}
