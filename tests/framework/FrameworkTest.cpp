/*
 * Drives the window framework through two small windows built from the JSON that Description
 * returns, then checks the application object, the integer helpers and the reporting of uncaught
 * exceptions. Instance creates a window on demand, Ctl, Arr and FindControl reach its controls,
 * and the handlers attached in BindEvents record what happened. A class has one window at a time,
 * so the window tests close theirs and run the event loop, or its state would pass on to the next
 * test.
 */
#include "platform/framework/App.h"
#include "platform/framework/Basics.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Window.h"
#include "support/EventLoop.h"
#include "support/ScriptedDialogs.h"

#include <QTimer>

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {
// A small window described inline: a check box and a canvas array.
class ProbeWindow : public WindowOf<ProbeWindow> {
public:
  static QString ClassName() { return "ProbeWindow"; }
  // Array index and event name of each canvas event, in the order the handlers ran.
  std::vector<std::pair<int, QString>> events;
  int actions = 0;

protected:
  // The minimum size equals the designed size, so a window asked to shrink returns to the layout
  // given here. The anchor letters name the edges to which a control keeps its distance; "Fixed"
  // has none and stays where it is.
  QJsonObject Description(const QString&) const override {
    return QJsonDocument::fromJson(R"({
      "title": "Probe", "width": 300, "height": 200, "minWidth": 300, "minHeight": 200,
      "controls": [
        {"name": "Box", "class": "CheckBox", "left": 10, "top": 10, "width": 80, "height": 20, "text": "Box"},
        {"name": "Cell", "class": "Canvas", "index": 0, "left": 10, "top": 40, "width": 30, "height": 30,
         "visible": false},
        {"name": "Stretch", "class": "Label", "left": 10, "top": 100, "width": 280, "height": 20, "anchors": "LRB"},
        {"name": "Corner", "class": "Label", "left": 250, "top": 150, "width": 40, "height": 20, "anchors": "RB"},
        {"name": "Fixed", "class": "Label", "left": 120, "top": 10, "width": 40, "height": 20}
      ]})")
        .object();
  }
  void BindEvents() override {
    Bind<CheckBox>("Box", [this](CheckBox& box) { box.Action = [this] { ++actions; }; });
    // This callback also runs for canvases added later with Add. Each handler captures its own
    // copy of the index, so events tells the members apart.
    Bind<Canvas>("Cell", [this](Canvas& cell) {
      const int i = cell.Index();
      cell.MouseDown = [this, i](int, int) {
        events.emplace_back(i, "down");
        return true;
      };
      cell.MouseEnter = [this, i] { events.emplace_back(i, "enter"); };
    });
  }

private:
  // The constructor is private, so the base template needs friendship to create the single
  // instance.
  friend class WindowOf<ProbeWindow>;
  ProbeWindow() = default;
};

class OtherWindow : public WindowOf<OtherWindow> {
public:
  static QString ClassName() { return "OtherWindow"; }
  int closes = 0;
  void Event_Close() override { ++closes; }

protected:
  QJsonObject Description(const QString&) const override {
    return QJsonDocument::fromJson(R"({"title": "Other", "width": 100, "height": 80, "controls": []})").object();
  }

private:
  friend class WindowOf<OtherWindow>;
  OtherWindow() = default;
};
} // namespace

TEST(Windows, OneInstancePerClassAndClosingDestroysIt) {
  ProbeWindow& probe = ProbeWindow::Instance();
  EXPECT_EQ(&probe, &ProbeWindow::Instance());
  EXPECT_EQ(ProbeWindow::Existing(), &probe);
  EXPECT_EQ(OtherWindow::Existing(), nullptr) << "the lookup never creates";
  OtherWindow& other = OtherWindow::Instance();
  // The casts bring both addresses to the common base, since pointers to two unrelated classes
  // cannot be compared.
  EXPECT_NE(static_cast<Window*>(&other), static_cast<Window*>(&probe));

  other.Close();
  // The counter is read after Close, so the object has to outlive that call. Existing gives null
  // at once, before the event loop has run.
  EXPECT_EQ(other.closes, 1);
  EXPECT_EQ(OtherWindow::Existing(), nullptr);
  RunEventLoop();
  OtherWindow& fresh = OtherWindow::Instance();
  EXPECT_EQ(fresh.closes, 0) << "a closed window comes back from its design";
  fresh.Close();
  probe.Close();
  RunEventLoop();
}

TEST(Controls, CheckBoxActionRunsOnEveryChangeAndNeverForTheSameValue) {
  ProbeWindow& w = ProbeWindow::Instance();
  CheckBox& box = w.Ctl<CheckBox>("Box");
  EXPECT_EQ(w.actions, 0) << "the designed value raises nothing";
  // The design gives no value and the box starts unchecked, so false changes nothing.
  box.SetValue(false);
  EXPECT_EQ(w.actions, 0);
  box.SetValue(true);
  EXPECT_EQ(w.actions, 1);
  box.SetValue(true);
  EXPECT_EQ(w.actions, 1);
  // The click goes through the Qt widget and turns true into false, which shows that changes by
  // the user and by code reach the same Action.
  static_cast<QAbstractButton*>(box.Widget())->click(); // the user's click
  EXPECT_EQ(w.actions, 2);
  EXPECT_FALSE(box.Value());
  w.Close();
  RunEventLoop();
}

TEST(Controls, ArrayMembersCloneMemberZeroAndReportTheirOwnIndex) {
  ProbeWindow& w = ProbeWindow::Instance();
  ControlArray<Canvas> cells = w.Arr<Canvas>("Cell");
  Canvas& second = cells.Add();
  Canvas& third = cells.Add();
  EXPECT_EQ(cells.Count(), 3);
  EXPECT_EQ(second.Index(), 1);
  EXPECT_EQ(third.Index(), 2);
  // A clone takes its geometry from member 0 as well, so the three canvases lie on top of each
  // other until someone moves them.
  EXPECT_EQ(third.Left(), 10);
  EXPECT_EQ(third.Width(), 30);
  EXPECT_FALSE(third.Visible()) << "clones take member 0's designed flags";
  EXPECT_EQ(&cells(2), &third);
  // With three members the valid indexes are 0 to 2.
  EXPECT_THROW(cells(3), OutOfBoundsException);

  ASSERT_TRUE(third.MouseDown);
  third.MouseDown(1, 1);
  second.MouseEnter();
  cells(0).MouseDown(2, 2);
  const std::vector<std::pair<int, QString>> expected = {{2, "down"}, {1, "enter"}, {0, "down"}};
  EXPECT_EQ(w.events, expected);
  w.Close();
  RunEventLoop();
}

TEST(Windows, AnchorsKeepDistancesAndStretch) {
  ProbeWindow& w = ProbeWindow::Instance();
  w.SetSize(400, 260);
  RunEventLoop();
  ASSERT_EQ(w.Width(), 400);
  ASSERT_EQ(w.Height(), 260);
  Control& stretch = *w.FindControl("Stretch");
  Control& corner = *w.FindControl("Corner");
  Control& fixed = *w.FindControl("Fixed");
  // The window grew by 100 by 60. "Stretch" holds left, right and bottom: its width goes from 280
  // to 380 and its top from 100 to 160. "Corner" holds right and bottom, so it moves from 250, 150
  // to 350, 210 and keeps its width.
  EXPECT_EQ(stretch.Left(), 10);
  EXPECT_EQ(stretch.Width(), 380);
  EXPECT_EQ(stretch.Top(), 160);
  EXPECT_EQ(corner.Left(), 350);
  EXPECT_EQ(corner.Top(), 210);
  EXPECT_EQ(corner.Width(), 40);
  EXPECT_EQ(fixed.Left(), 120);
  EXPECT_EQ(fixed.Top(), 10);

  w.SetSize(100, 100); // below the minimum
  RunEventLoop();
  EXPECT_EQ(w.Width(), 300);
  EXPECT_EQ(w.Height(), 200);
  // The width was held at 300, not 100, so the anchored controls are back at their designed
  // places, with no drift from growing and shrinking.
  EXPECT_EQ(stretch.Width(), 280);
  EXPECT_EQ(corner.Left(), 250);
  w.Close();
  RunEventLoop();
}

TEST(Application, BuildDateIsFreshAndTheSameInEveryTimeZone) {
  for (const char* zone : {"UTC", "America/Los_Angeles", "Asia/Kolkata", "Pacific/Kiritimati", "Europe/Berlin"}) {
    ::setenv("TZ", zone, 1);
    ::tzset();
    // Two separate dates are taken so that setting one to zero can show that the other, and later
    // calls, are not affected.
    Date first = App().BuildDate();
    Date second = App().BuildDate();
    EXPECT_EQ(first.TotalSeconds(), 3352114947LL) << zone;
    first.SetTotalSeconds(0);
    EXPECT_EQ(second.TotalSeconds(), 3352114947LL) << zone;
    EXPECT_EQ(second.Year(), 2010);
    EXPECT_EQ(second.Month(), 3);
    EXPECT_EQ(second.Day(), 22);
    EXPECT_EQ(second.Hour(), 15);
    EXPECT_EQ(second.Minute(), 2);
    EXPECT_EQ(second.Second(), 27);
    // A conversion from UTC to local time would show here: in Pacific/Kiritimati, fourteen hours
    // ahead, the hour would be 5 on the next day.
    EXPECT_EQ(App().BuildDate().ToQDateTime().time().hour(), 15) << zone;
  }
  ::unsetenv("TZ");
  ::tzset();
  EXPECT_EQ(&App(), &App());
}

TEST(Basics, IntegerRules) {
  struct Case {
    int a, b, div, mod;
  } cases[] = {{7, 2, 3, 1}, {-7, 2, -3, -1}, {7, 0, 0, 7}, {INT_MIN, -1, INT_MIN, 0}};
  // Division cuts toward zero and the remainder takes the sign of the dividend: -7 is -3 * 2 - 1.
  // The last two cases are undefined for the plain operators, so the helpers define them: division
  // by zero gives 0 with the dividend as remainder, and INT_MIN by -1 stays INT_MIN because
  // 2147483648 does not fit.
  for (const Case& c : cases) {
    EXPECT_EQ(IntDiv(c.a, c.b), c.div) << c.a << "/" << c.b;
    EXPECT_EQ(IntMod(c.a, c.b), c.mod) << c.a << "%" << c.b;
  }
  EXPECT_EQ(CInt(2.9), 2);
  EXPECT_EQ(CInt(-2.9), -2);
  // Values outside the int range stop at its ends; a bare cast of 1e10 would be undefined.
  EXPECT_EQ(CInt(1e10), INT_MAX);
  EXPECT_EQ(CInt(-1e10), INT_MIN);
  EXPECT_TRUE(StrEq("JPG", "jpg"));
  EXPECT_GT(Ticks(), 0);
}

TEST(Runtime, AFaultNobodyCaughtIsReportedAndTheProgramGoesOn) {
  auto& dialogs = ScriptedDialogs::Install();
  bool after = false;
  // Thrown from a timer callback, the exception has no handler of the test's own around it. The
  // second timer fires only if the event loop survives the first.
  QTimer::singleShot(0, [] { throw NilObjectException("lost handle"); });
  QTimer::singleShot(5, [&] { after = true; });
  EXPECT_TRUE(WaitUntil([&] { return after; }));
  ASSERT_EQ(dialogs.Messages.size(), 1);
  EXPECT_TRUE(dialogs.Messages[0].startsWith("An exception of class NilObjectException was not handled."));
}
