/*
 * Builds a window from a JSON design with two pop-up menus, one with rows and a starting index and
 * one with neither, then checks rows, selection and the change callback. The design creates the
 * menus, the event binding ties one of them to a counter in the window, and the test reads both
 * through the window's instance. Its steps build on each other: a row added or selected early
 * decides what later lines expect.
 */
#include "platform/framework/PopupMenu.h"
#include "platform/framework/Faults.h"
#include "platform/framework/Window.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

class PopupWindow : public WindowOf<PopupWindow> {
public:
  static QString ClassName() { return "PopupWindow"; }
  int changes = 0;

protected:
  QJsonObject Description(const QString&) const override {
    return QJsonDocument::fromJson(R"json({
      "title": "Pop-ups", "width": 300, "height": 100,
      "controls": [
        {"name": "Size", "class": "PopupMenu", "left": 10, "top": 10, "width": 133, "height": 20,
         "rows": ["320x240 (iPod)", "320x180 (iPod 16:9)"], "listIndex": 1},
        {"name": "Empty", "class": "PopupMenu", "left": 10, "top": 40, "width": 133, "height": 20}
      ]})json")
        .object();
  }
  void BindEvents() override {
    Bind<PopupMenu>("Size", [this](PopupMenu& menu) { menu.Change = [this] { ++changes; }; });
  }

private:
  friend class WindowOf<PopupWindow>;
  PopupWindow() = default;
};

TEST(PopupMenu, RowsAndSelectionFromTheDesignAndByCode) {
  PopupWindow& window = PopupWindow::Instance();
  auto& size = window.Ctl<PopupMenu>("Size");
  EXPECT_EQ(size.ListCount(), 2);
  EXPECT_EQ(size.ListIndex(), 1);
  EXPECT_EQ(size.Text(), "320x180 (iPod 16:9)");
  EXPECT_EQ(window.changes, 0); // building the design raises nothing
  // Going from row 1 to row 0 by code runs Change once, so the counter rises from 0 to 1.
  size.SetListIndex(0);
  EXPECT_EQ(size.Text(), "320x240 (iPod)");
  EXPECT_EQ(window.changes, 1);
  size.AddRow("512x384 (TV)");
  EXPECT_EQ(size.ListIndex(), 0);
  EXPECT_EQ(size.List(2), "512x384 (TV)");
  // Three rows now exist, so indexes 0 to 2 are valid and 3 is the first one refused.
  EXPECT_THROW(size.List(3), OutOfBoundsException);
  EXPECT_THROW(size.SetListIndex(3), OutOfBoundsException);
  // Unlike 3, the index -1 is accepted: it means that no row is selected.
  size.SetListIndex(-1);
  EXPECT_EQ(size.ListIndex(), -1);
  EXPECT_EQ(size.Text(), "");

  auto& empty = window.Ctl<PopupMenu>("Empty");
  EXPECT_EQ(empty.ListIndex(), -1);
  empty.AddRow("Low");
  EXPECT_EQ(empty.ListIndex(), -1); // adding a row selects nothing
  empty.DeleteAllRows();
  EXPECT_EQ(empty.ListCount(), 0);
}

} // namespace
