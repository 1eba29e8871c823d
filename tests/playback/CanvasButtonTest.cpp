/*
 * Drives a canvasbutton with synthetic mouse events and checks the callbacks it raises, the value
 * it keeps and the picture it shows. A small window built from a JSON description holds the
 * button, and the fixture gives it the same picture and counting callbacks before each test. A
 * click passes through the widget, so the press, drag and release rules run as they would for a
 * user, while SetValue and Press take the route from code. The picture tests read single pixels of
 * the derived pictures and their masks, where 0 is opaque and 255 transparent.
 */
#include "playback/canvasbutton.h"
#include "PlaybackHelpers.h"
#include "platform/framework/PictureMask.h"

#include <QJsonDocument>
#include <QPainter>

namespace {
class ButtonWindow : public WindowOf<ButtonWindow> {
public:
  static QString ClassName() { return "ButtonWindow"; }
  canvasbutton& Button() const { return Ctl<canvasbutton>("Button"); }

protected:
  QJsonObject Description(const QString&) const override {
    // The name must match the one Button() looks up. The 32 x 32 size matters as well: the drag
    // points and the centring offset of 8 depend on it.
    return QJsonDocument::fromJson(R"({"title": "Buttons", "width": 100, "height": 60, "controls": [
        {"name": "Button", "class": "canvasbutton", "left": 10, "top": 10, "width": 32, "height": 32}]})")
        .object();
  }

private:
  friend class WindowOf<ButtonWindow>;
  ButtonWindow() = default;
};

// A 16 x 16 picture: white around a 8 x 8 square of grey 200 in the middle.
PictureRef squarePicture() {
  auto picture = std::make_shared<Picture>(16, 16);
  // The square covers pixels 4 to 11, which become 12 to 19 once the picture is centred on the
  // button. That is why the tests find grey at (16, 16) and white at (9, 9).
  FillPicture(*picture, 4, 4, 8, 8, QColor(200, 200, 200));
  return picture;
}

// One channel is enough because the pictures read here are greys, with red, green and blue equal.
int red(const PictureRef& p, int x, int y) { return qRed(p->Image().pixel(x, y)); }
// The mask is dereferenced unchecked, so the picture must already have one.
int maskAt(const PictureRef& p, int x, int y) { return qRed(p->ExistingMask()->Image().pixel(x, y)); }

class CanvasButtonTest : public PlaybackTest {
protected:
  canvasbutton& button() { return ButtonWindow::Instance().Button(); }
  void SetUp() override {
    PlaybackTest::SetUp();
    ASSERT_TRUE(button().Initialize(squarePicture(), nullptr, false));
    button().Action = [this] { ++actions; };
    button().MouseDown = [this](int, int) { ++downs; };
    button().MouseUp = [this](int, int) { ++ups; };
  }
  // The press lands inside at (5, 5) whatever the arguments are; x and y set only where the button
  // is released.
  void pressAndRelease(int x, int y) { click(button().Widget(), {5, 5}, {x, y}); }
  int actions = 0, downs = 0, ups = 0;
};

// The far edges are inclusive: a release at (w, h) acts, one at w + 1 or -1 does not. A release
// outside still raises MouseUp, so downs and ups are 1 in each case, and the value stays as it
// was.
TEST_F(CanvasButtonTest, ReleasesCountInsideUpToTheFarEdges) {
  const int w = button().Width(), h = button().Height();
  const struct {
    int type;
    int x, y;
    int actions;
    bool value;
  } cases[] = {
      {0, w, h, 1, false},  {0, -1, 5, 0, false}, {0, w + 1, 5, 0, false}, {1, w, h, 1, true},
      {1, -1, 5, 0, false}, {2, 0, 0, 1, true},   {2, w + 1, h, 0, false},
  };
  for (const auto& c : cases) {
    button().SetValue(false);
    button().SetType(c.type);
    // Cleared after the two setters, because SetValue can itself raise Action and would spoil the
    // count of the click.
    actions = downs = ups = 0;
    pressAndRelease(c.x, c.y);
    EXPECT_EQ(actions, c.actions) << c.type << " at " << c.x;
    EXPECT_EQ(button().Value(), c.value) << c.type << " at " << c.x;
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
  }
}

// Type 0 holds no value, type 1 flips it at each click, and type 2 is switched on by a click but
// off only from code. Action follows a change of value made in code too, while setting the value
// it already has raises nothing.
TEST_F(CanvasButtonTest, TypesKeepTheirValueRules) {
  button().SetType(0);
  button().SetValue(true);
  EXPECT_FALSE(button().Value());
  EXPECT_EQ(actions, 0);

  button().SetType(1);
  pressAndRelease(5, 5);
  pressAndRelease(5, 5);
  EXPECT_EQ(actions, 2);
  EXPECT_FALSE(button().Value());
  button().SetValue(true);
  button().SetValue(true);
  // Two clicks made 2; the first SetValue(true) makes 3 and the repeat adds none.
  EXPECT_EQ(actions, 3);

  button().SetValue(false);
  button().SetType(2);
  actions = 0;
  pressAndRelease(5, 5);
  pressAndRelease(5, 5);
  EXPECT_EQ(actions, 1);
  // ups was not reset with actions, so it holds two clicks of type 1 and two of type 2.
  EXPECT_EQ(ups, 4);
  button().SetValue(false);
  EXPECT_EQ(actions, 2);

  // Coming from type 2, an unknown type falls back to 0 instead of leaving the old one in place.
  button().SetType(5);
  EXPECT_EQ(button().Type(), 0);
  button().SetType(-1);
  EXPECT_EQ(button().Type(), 0);
}

TEST_F(CanvasButtonTest, PressesAndReleasesTouchAndDraggingSwitchesThePicture) {
  int touches = 0;
  button().Touched = [&touches] { ++touches; };
  mouse(button().Widget(), QEvent::MouseButtonPress, {5, 5});
  EXPECT_EQ(touches, 1);
  EXPECT_EQ(button().ShownPicture(), button().pressedPicture());
  // x = 40 is beyond the 32 wide button and x = 30 is back inside; neither move counts as a touch.
  mouse(button().Widget(), QEvent::MouseMove, {40, 5});
  EXPECT_EQ(button().ShownPicture(), button().standbyPicture());
  mouse(button().Widget(), QEvent::MouseMove, {30, 5});
  EXPECT_EQ(button().ShownPicture(), button().pressedPicture());
  mouse(button().Widget(), QEvent::MouseButtonRelease, {-1, 5});
  EXPECT_EQ(touches, 2);
  EXPECT_EQ(button().ShownPicture(), button().standbyPicture());
}

TEST_F(CanvasButtonTest, AContextualClickTheOwnerTakesRaisesNothing) {
  button().CMMclick = [] { return true; };
  QMouseEvent down(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(button().Widget(), &down);
  // Qt reports the buttons still held after the event, hence NoButton for a release.
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::NoButton,
                 Qt::NoModifier);
  QCoreApplication::sendEvent(button().Widget(), &up);
  EXPECT_EQ(downs + ups + actions, 0);
  EXPECT_EQ(button().ShownPicture(), button().standbyPicture());
  // Not taken: an ordinary press.
  button().CMMclick = [] { return false; };
  QCoreApplication::sendEvent(button().Widget(), &down);
  QCoreApplication::sendEvent(button().Widget(), &up);
  EXPECT_EQ(actions, 1);
}

TEST_F(CanvasButtonTest, DisabledIgnoresClicksAndPressActsInCode) {
  button().SetEnablePress(false);
  EXPECT_EQ(button().ShownPicture(), button().disabledPicture());
  pressAndRelease(5, 5);
  EXPECT_EQ(downs + ups + actions, 0);
  button().Press();
  EXPECT_EQ(actions, 0);
  button().SetEnablePress(true);
  PictureRef during;
  // This replaces the fixture's counting callback, so it has to count for itself. It records the
  // picture while Action runs, since Press has put the standby picture back by the time it
  // returns.
  button().Action = [&] {
    ++actions;
    during = button().ShownPicture();
  };
  button().Press();
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(during, button().pressedPicture());
  EXPECT_EQ(button().ShownPicture(), button().standbyPicture());
}

TEST_F(CanvasButtonTest, DerivedPicturesAreTheRemapsOfTheCentredPicture) {
  canvasbutton& b = button();
  // Centred: the 16 x 16 picture sits at (8, 8) of the 32 x 32 button, transparent around it.
  EXPECT_EQ(maskAt(b.standbyPicture(), 2, 2), 255);
  EXPECT_EQ(maskAt(b.standbyPicture(), 9, 9), 255);  // white of the picture: M(255)
  EXPECT_EQ(maskAt(b.standbyPicture(), 16, 16), 22); // grey 200: M(200) = 22.5
  EXPECT_EQ(red(b.standbyPicture(), 16, 16), 200);
  // The quotients are cut, not rounded: 255 / 1.8 is 141.67 and gives 141, 200 / 1.3 is 153.8 and
  // gives 153.
  EXPECT_EQ(red(b.pressedPicture(), 16, 16), 111);  // 200 / 1.8
  EXPECT_EQ(red(b.pressedPicture(), 9, 9), 141);    // 255 / 1.8
  EXPECT_EQ(red(b.vstandbyPicture(), 16, 16), 153); // 200 / 1.3
  EXPECT_EQ(red(b.vstandbyPicture(), 9, 9), 196);   // 255 / 1.3
  EXPECT_EQ(b.vpressedPicture(), b.pressedPicture());
  EXPECT_EQ(maskAt(b.pressedPicture(), 16, 16), 22); // masks copied exactly
  // The disabled mask moves a third of the way to transparent: 22 + 233 / 3 = 22 + 77 = 99.
  EXPECT_EQ(maskAt(b.disabledPicture(), 16, 16), 22 + (255 - 22) / 3);
  EXPECT_EQ(maskAt(b.disabledPicture(), 2, 2), 255);

  // A fully opaque mask gives the disabled picture's opaque parts 85.
  auto black = std::make_shared<Picture>(16, 16);
  black->Image().fill(Qt::black);
  ASSERT_TRUE(b.Initialize(squarePicture(), black, false));
  EXPECT_EQ(maskAt(b.disabledPicture(), 16, 16), 85);
  // The white pixel was transparent under the derived mask; a mask passed in takes its place, so
  // it is now 0 + 255 / 3 = 85 as well.
  EXPECT_EQ(maskAt(b.disabledPicture(), 9, 9), 85);

  // pressedOnly leaves the on and disabled pictures as they were.
  const PictureRef on = b.vstandbyPicture(), off = b.disabledPicture();
  ASSERT_TRUE(b.Initialize(squarePicture(), nullptr, true));
  EXPECT_EQ(b.vstandbyPicture(), on);
  EXPECT_EQ(b.disabledPicture(), off);
  EXPECT_FALSE(b.Initialize(nullptr, nullptr, false));
  // A larger picture is cut at the edges.
  auto big = std::make_shared<Picture>(40, 40);
  FillPicture(*big, 0, 0, 40, 40, QColor(10, 10, 10));
  ASSERT_TRUE(b.Initialize(big, nullptr, false));
  EXPECT_EQ(red(b.standbyPicture(), 0, 0), 10);
  EXPECT_EQ(maskAt(b.standbyPicture(), 0, 0), 0);
}

TEST_F(CanvasButtonTest, InitializeInTheOpenHandlerShowsWhenOpenEnds) {
  auto fresh = std::make_unique<canvasbutton>(ButtonWindow::Instance(), "fresh", -1);
  fresh->SetBounds(0, 0, 32, 32);
  // Starts as a real picture, so finding null afterwards proves that the handler ran and that
  // nothing was shown yet inside it.
  PictureRef shownInOpen = std::make_shared<Picture>(1, 1);
  fresh->Open = [&] {
    fresh->Initialize(squarePicture(), nullptr, false);
    shownInOpen = fresh->ShownPicture();
  };
  // The cast reaches Control's own Open, because on the button that name is the handler assigned
  // above.
  static_cast<Control&>(*fresh).Open();
  EXPECT_EQ(shownInOpen, nullptr);
  EXPECT_EQ(fresh->ShownPicture(), fresh->standbyPicture());
}
} // namespace
