#pragma once

#include "platform/framework/Window.h"

#include <QJsonDocument>
#include <QJsonObject>

// A plain window of 600 x 400 with no controls, to show other windows within or to act on.
class ParentWindow : public WindowOf<ParentWindow> {
public:
  static QString ClassName() { return "ParentWindow"; }

protected:
  QJsonObject Description(const QString&) const override {
    return QJsonDocument::fromJson(R"({"title": "Parent", "width": 600, "height": 400, "controls": []})").object();
  }

private:
  friend class WindowOf<ParentWindow>;
  ParentWindow() = default;
};
