#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/Window.h"

// The product's icon, name, version, build date and maker; a press on the window closes it.
class AboutBox : public WindowOf<AboutBox> {
public:
  static QString ClassName() { return QStringLiteral("AboutBox"); }

  Label& VersionNumber() const { return Ctl<Label>("VersionNumber"); }
  Label& BuildDateStatic() const { return Ctl<Label>("BuildDateStatic"); }
  Label& StaticText4() const { return Ctl<Label>("StaticText4"); }
  Label& StaticText1() const { return Ctl<Label>("StaticText1"); }
  Label& StaticText2() const { return Ctl<Label>("StaticText2"); }
  Canvas& Canvas2() const { return Ctl<Canvas>("Canvas2"); }

  // The maker's web address, a setting of the build.
  static QString MakerWebAddress();

  void Event_Open() override;
  bool Event_MouseDown(int x, int y) override;
  void Canvas2_Paint(Graphics& g);
  bool StaticText2_MouseDown(int x, int y);

protected:
  void BindEvents() override;
  QJsonObject Description(const QString& className) const override;

private:
  friend class WindowOf<AboutBox>;
  AboutBox() = default;
};
