/*
 * Tests the framework beneath the player with small windows of its own: timer modes, held keys,
 * the key codes handed to a window and the limits of a slider. One window is described in JSON,
 * and tests fetch its timer and slider by name and hang callbacks on them. Keys sent to the
 * application change what Keyboard reports, while keys typed on a window reach its Event_KeyDown.
 */
#include "PlaybackHelpers.h"
#include "platform/framework/Slider.h"

#include <QJsonDocument>

namespace {
class Pieces : public WindowOf<Pieces> {
public:
  static QString ClassName() { return "Pieces"; }
  // The names looked up here and below must match those in the JSON description.
  Timer& Tick() const { return Ctl<Timer>("Tick"); }
  Slider& Bar() const { return Ctl<Slider>("Bar"); }

protected:
  QJsonObject Description(const QString&) const override {
    // Mode 2 makes the timer repeat from the start: the timer test counts three firings before it
    // sets a mode.
    return QJsonDocument::fromJson(R"({"title": "Pieces", "width": 300, "height": 100, "controls": [
        {"name": "Tick", "class": "Timer", "mode": 2, "period": 10},
        {"name": "Bar", "class": "Slider", "left": 10, "top": 10, "width": 200, "height": 16, "maximum": 1000,
         "value": 400}]})")
        .object();
  }

private:
  friend class WindowOf<Pieces>;
  Pieces() = default;
};

TEST_F(PlaybackTest, ATimerFiresByItsModeAndNeverAfterItsWindowCloses) {
  Pieces& w = Pieces::Instance();
  int fired = 0;
  w.Tick().Action = [&] { ++fired; };
  ASSERT_TRUE(WaitUntil([&] { return fired >= 3; }));
  w.Tick().SetMode(Timer::ModeSingle);
  fired = 0;
  // The wait is ten times the timer's period, so a count of one shows that a single-mode timer
  // stops by itself.
  RunEventLoop(100);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(w.Tick().Mode(), Timer::ModeOff);
  w.Tick().SetMode(Timer::ModeMultiple);
  w.Close();
  fired = 0;
  // Once the window is closed, neither a direct Fire nor a firing during the following loop may
  // reach the action.
  w.Tick().Fire();
  RunEventLoop(60);
  EXPECT_EQ(fired, 0);
}

TEST_F(PlaybackTest, HeldKeysFollowPressAndReleaseButNotRepeatsOrALostFocus) {
  press(Qt::Key_V, Qt::ShiftModifier, "V");
  EXPECT_TRUE(Keyboard::AsyncKeyDown(9));
  // The last argument marks this as an auto-repeat release, which arrives while the key is still
  // physically down and so must not clear it.
  QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_V, Qt::NoModifier, "v", true);
  QCoreApplication::sendEvent(qApp, &repeatUp);
  EXPECT_TRUE(Keyboard::AsyncKeyDown(9));
  release(Qt::Key_V);
  EXPECT_FALSE(Keyboard::AsyncKeyDown(9));
  EXPECT_FALSE(Keyboard::AsyncKeyDown(77)); // no such code

  press(Qt::Key_Control);
  EXPECT_TRUE(Keyboard::AsyncCommandKey());
  press(Qt::Key_Left);
  EXPECT_TRUE(Keyboard::AsyncKeyDown(123));
  // An inactive application may never see the releases, so the change of state alone has to clear
  // both held keys.
  QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
  QCoreApplication::sendEvent(qApp, &inactive);
  EXPECT_FALSE(Keyboard::AsyncKeyDown(123));
  EXPECT_FALSE(Keyboard::AsyncCommandKey());
}

TEST_F(PlaybackTest, ArrowsReachTheWindowsKeyDown) {
  struct Keys : WindowOf<Keys> {
    static QString ClassName() { return "Keys"; }
    QStringList seen;
    bool Event_KeyDown(const QString& key) override {
      seen << key;
      return true;
    }
    QJsonObject Description(const QString&) const override { return QJsonObject{{"title", "Keys"}}; }
  };
  Keys& w = Keys::Instance();
  for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
    type(w, key, {});
  // With Control held the event's text is the control character 0x17, W being the 23rd letter, yet
  // the handler must receive a plain w.
  type(w, Qt::Key_W, QString(QChar(0x17)), Qt::ControlModifier);
  EXPECT_EQ(w.seen, QStringList({Chr(28), Chr(29), Chr(30), Chr(31), "w"}));
}

TEST_F(PlaybackTest, ASliderPressAloneMovesNothingAndValuesStayInRange) {
  Pieces& w = Pieces::Instance();
  Slider& bar = w.Bar();
  int changes = 0;
  bar.ValueChanged = [&] { ++changes; };
  click(bar.Widget(), {190, 8}, {190, 8});
  EXPECT_EQ(bar.Value(), 400);
  EXPECT_EQ(changes, 0);
  bar.SetValue(5000);
  EXPECT_EQ(bar.Value(), 1000);
  bar.SetMaximum(300);
  EXPECT_EQ(bar.Value(), 300);
  // The value went from 400 to 1000 and then, pulled down by the new maximum, to 300: two changes.
  EXPECT_EQ(changes, 2);
}
} // namespace
