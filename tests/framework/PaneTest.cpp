/*
 * Compares canvases that hold other controls, the scroll bar, the edit field and text measuring
 * with the Qt objects beneath them. PaneWindow comes from a JSON layout in which "parent" puts a
 * control on a pane, and its handlers count events or pass clicks on to the running test. Tests
 * act through the framework and then look at widget positions, rendered pixels or Qt's own
 * selection. Expected numbers build on earlier steps of the same test, so the order of its calls
 * matters.
 */
#include "platform/framework/Controls.h"
#include "platform/framework/ScrollBar.h"
#include "platform/framework/Window.h"
#include "support/EventLoop.h"
#include "support/Input.h"

#include <QApplication>
#include <QFontInfo>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {
// A pane with controls on it, one reaching past its bottom edge, a pane that follows the right edge,
// a scroll bar and an edit field.
class PaneWindow : public WindowOf<PaneWindow> {
public:
  static QString ClassName() { return "PaneWindow"; }
  int valueChanges = 0;
  int firstBindings = 0;
  int secondBindings = 0;
  // Set by a test to receive clicks on the field; true consumes the click.
  std::function<bool(int, int)> fieldMouseDown;

  Canvas& Pane() const { return Ctl<Canvas>("Pane"); }
  Canvas& Inside() const { return Ctl<Canvas>("Inside"); }
  Canvas& Beyond() const { return Ctl<Canvas>("Beyond"); }
  Canvas& Free() const { return Ctl<Canvas>("Free"); }
  ScrollBar& Bar() const { return Ctl<ScrollBar>("Bar"); }
  EditField& Field() const { return Ctl<EditField>("Field"); }

protected:
  // Positions are in window coordinates even for controls on a pane. "Pane" covers 30 to 130 from
  // the top, so "Beyond" at 140 starts below its edge, while "Free" in the same column lies on the
  // window itself.
  QJsonObject Description(const QString&) const override {
    return QJsonDocument::fromJson(R"({
      "title": "Pane", "width": 300, "height": 260, "minWidth": 300, "minHeight": 200,
      "controls": [
        {"name": "Pane", "class": "Canvas", "left": 20, "top": 30, "width": 200, "height": 100,
         "anchors": "LTRB", "pane": true},
        {"name": "Inside", "class": "Canvas", "left": 30, "top": 40, "width": 150, "height": 20,
         "anchors": "LR", "parent": "Pane"},
        {"name": "Beyond", "class": "Canvas", "left": 30, "top": 140, "width": 50, "height": 20, "parent": "Pane"},
        {"name": "Free", "class": "Canvas", "left": 30, "top": 170, "width": 50, "height": 20},
        {"name": "Side", "class": "Canvas", "left": 250, "top": 10, "width": 40, "height": 40, "anchors": "RT",
         "pane": true},
        {"name": "SideDot", "class": "Canvas", "left": 255, "top": 15, "width": 10, "height": 10, "anchors": "R",
         "parent": "Side"},
        {"name": "Bar", "class": "ScrollBar", "left": 230, "top": 60, "width": 16, "height": 100,
         "minimum": 0, "maximum": 100, "value": 0, "lineStep": 20, "pageStep": 50, "liveScroll": true},
        {"name": "Field", "class": "EditField", "left": 20, "top": 200, "width": 200, "height": 22,
         "text": "clip.mov"}
      ]})")
        .object();
  }
  void BindEvents() override {
    const auto red = [](Canvas& c) {
      c.Paint = [](Graphics& g) {
        g.ForeColor = Qt::red;
        g.FillRect(0, 0, g.Width(), g.Height());
      };
    };
    Bind<Canvas>("Beyond", red);
    Bind<Canvas>("Free", red);
    Bind<ScrollBar>("Bar", [this](ScrollBar& s) { s.ValueChanged = [this] { ++valueChanges; }; });
    // A second Bind for the same name adds to the first and does not replace it; the two counters
    // prove that both ran.
    Bind<EditField>("Field", [this](EditField&) { ++firstBindings; });
    Bind<EditField>("Field", [this](EditField& f) {
      ++secondBindings;
      // An empty std::function throws when called, so it is tested first; with no handler set the
      // click counts as not consumed.
      f.MouseDown = [this](int x, int y) { return fieldMouseDown && fieldMouseDown(x, y); };
    });
  }

private:
  friend class WindowOf<PaneWindow>;
  PaneWindow() = default;
};

// A window whose Open event closes it again.
class ShortWindow : public WindowOf<ShortWindow> {
public:
  static QString ClassName() { return "ShortWindow"; }
  // Close runs while the window is still being opened, so the object must stay valid for the
  // caller that receives it from Instance.
  void Event_Open() override { Close(); }

protected:
  QJsonObject Description(const QString&) const override {
    return QJsonDocument::fromJson(R"({"title": "Short", "width": 100, "height": 80, "visible": false,
                                       "controls": []})")
        .object();
  }

private:
  friend class WindowOf<ShortWindow>;
  ShortWindow() = default;
};

// Only exact red counts, so a pixel blended with the background is left out.
int RedPixels(const QImage& image) {
  int red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == QColor(Qt::red)) ++red;
  return red;
}

} // namespace

TEST(Pane, ControlsOnItKeepWindowCoordinatesAreClippedAndScrollWithIt) {
  PaneWindow& w = PaneWindow::Instance();
  RunEventLoop();
  Canvas& inside = w.Inside();
  EXPECT_EQ(inside.Widget()->parentWidget(), w.Pane().Widget());
  EXPECT_EQ(inside.Left(), 30);
  EXPECT_EQ(inside.Top(), 40);
  // The widget's own position is relative to the pane at 20, 30: 30 - 20 and 40 - 30 give 10, 10.
  EXPECT_EQ(inside.Widget()->pos(), QPoint(10, 10));
  inside.SetTop(50);
  EXPECT_EQ(inside.Widget()->y(), 20) << "set in window coordinates";

  // The pane ends at 130: what lies on it beyond that edge is not drawn, unlike a control off it.
  const QImage content = w.Content()->grab().toImage();
  EXPECT_EQ(RedPixels(content.copy(30, 130, 50, 30)), 0);
  EXPECT_EQ(RedPixels(content.copy(30, 170, 50, 20)), 50 * 20);

  w.Pane().Scroll(0, -20);
  // Scrolling changes the reported position too: 50 - 20 is 30 here, and "Beyond" goes from 140 to
  // 120.
  EXPECT_EQ(inside.Top(), 30);
  EXPECT_EQ(w.Beyond().Top(), 120);
  EXPECT_EQ(w.Free().Top(), 170) << "controls off the pane stay";
  const QImage scrolled = w.Content()->grab().toImage();
  // "Beyond" now covers 120 to 140 and the pane ends at 130, so ten of its twenty rows are
  // visible, 500 pixels.
  EXPECT_EQ(RedPixels(scrolled.copy(30, 120, 50, 10)), 50 * 10) << "scrolled into view";
  EXPECT_EQ(RedPixels(scrolled.copy(30, 130, 50, 10)), 0);
  // The opposite scroll puts everything back, on which the checks after the resize rely.
  w.Pane().Scroll(0, 20);
  EXPECT_EQ(inside.Top(), 50);

  // A pane that moves carries its controls once; anchored ones stretch in window coordinates.
  w.SetSize(400, 260);
  RunEventLoop();
  EXPECT_EQ(w.Ctl<Canvas>("Side").Left(), 350);
  // The window grew by 100, so 255 becomes 355. Moving with the pane and again by its own anchor
  // would have put the dot at 455.
  EXPECT_EQ(w.Ctl<Canvas>("SideDot").Left(), 355);
  EXPECT_EQ(inside.Left(), 30);
  EXPECT_EQ(inside.Width(), 250);
  EXPECT_EQ(inside.Top(), 50);
  w.Close();
  RunEventLoop();
}

TEST(Controls, ScrollBarReportsEveryChangeOfItsValueAndKeepsItInRange) {
  PaneWindow& w = PaneWindow::Instance();
  ScrollBar& bar = w.Bar();
  EXPECT_EQ(w.valueChanges, 0) << "the designed value raises nothing";
  EXPECT_EQ(bar.Maximum(), 100);
  EXPECT_EQ(bar.LineStep(), 20);
  EXPECT_EQ(bar.PageStep(), 50);
  EXPECT_TRUE(bar.LiveScroll());
  bar.SetValue(30);
  EXPECT_EQ(w.valueChanges, 1);
  bar.SetValue(30);
  EXPECT_EQ(w.valueChanges, 1) << "the value it has already";
  // Lowering the maximum below the current 30 changes the value and is reported like any other
  // change.
  bar.SetMaximum(10);
  EXPECT_EQ(bar.Value(), 10) << "pulled into the new range";
  EXPECT_EQ(w.valueChanges, 2);
  bar.SetValue(500);
  // 500 is cut to 10, which the bar already holds, so no change is reported.
  EXPECT_EQ(bar.Value(), 10);
  EXPECT_EQ(w.valueChanges, 2);
  bar.SetValue(-5);
  EXPECT_EQ(bar.Value(), 0);
  EXPECT_EQ(w.valueChanges, 3);

  // The user: a line step, and the thumb dragged, reported while it moves.
  bar.SetMaximum(100);
  auto* widget = static_cast<QScrollBar*>(bar.Widget());
  widget->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(bar.Value(), 20);
  EXPECT_EQ(w.valueChanges, 4);
  widget->setSliderDown(true);
  // With liveScroll on, each position is reported while the thumb is still held: 4 reports become
  // 6 before the release.
  widget->setSliderPosition(40);
  widget->setSliderPosition(60);
  EXPECT_EQ(w.valueChanges, 6);
  widget->setSliderDown(false);
  EXPECT_EQ(bar.Value(), 60);
  w.Close();
  RunEventLoop();
}

TEST(Controls, EditFieldMouseDownCanConsumeTheClickAndSetsTheSelection) {
  PaneWindow& w = PaneWindow::Instance();
  EXPECT_EQ(w.firstBindings, 1) << "both bindings of the field ran";
  EXPECT_EQ(w.secondBindings, 1);
  EditField& field = w.Field();
  auto* edit = static_cast<QLineEdit*>(field.Widget());

  field.SetSelStart(1);
  EXPECT_EQ(field.SelStart(), 1);
  EXPECT_EQ(field.SelLength(), 0);
  // Setting the start leaves an empty selection, so the length has to come second: three
  // characters from position 1 of "clip.mov" are "lip".
  field.SetSelLength(3);
  EXPECT_EQ(edit->selectedText(), "lip");

  std::vector<QPoint> clicks;
  w.fieldMouseDown = [&](int x, int y) {
    clicks.emplace_back(x, y);
    field.SetFocus();
    field.SetSelStart(0);
    field.SetSelLength(4);
    // True keeps the press from the line edit, which would otherwise move the caret and drop the
    // selection just made.
    return true;
  };
  ClickAt(edit, QPoint(150, 10));
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], QPoint(150, 10)) << "in the field's own pixels";
  EXPECT_EQ(edit->selectedText(), "clip") << "the consumed click left the handler's selection alone";
  EXPECT_TRUE(field.HasFocus());

  w.fieldMouseDown = [](int, int) { return false; };
  ClickAt(edit, QPoint(150, 10));
  EXPECT_EQ(field.SelLength(), 0) << "an unconsumed click places the caret";
  // The click at 150 lies to the right of the text, so the caret lands after its eighth and last
  // character.
  EXPECT_EQ(field.SelStart(), 8);
  w.Close();
  RunEventLoop();
}

TEST(Windows, AWindowClosedByItsOpenEventNeverShows) {
  ShortWindow& w = ShortWindow::Instance();
  // The closed window can still be used here, and Show on it has no effect; it is gone once the
  // event loop has run.
  EXPECT_TRUE(w.IsClosed());
  w.Show();
  EXPECT_FALSE(w.Visible());
  RunEventLoop();
  EXPECT_EQ(ShortWindow::Existing(), nullptr);
}

TEST(Graphics, TextInANamedFontAndItsWidth) {
  QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  Graphics g(painter, 200, 40);
  g.TextFont = "Palatino";
  g.TextSize = 10;
  const int small = g.StringWidth("No Video Track");
  // The painter's font is looked at after StringWidth, the call that applies TextFont and TextSize
  // to it.
  EXPECT_TRUE(QFontInfo(painter.font()).family().startsWith("P052")) << "the metric-compatible face stands in";
  g.TextSize = 20;
  const int large = g.StringWidth("No Video Track");
  EXPECT_GT(small, 30);
  // Twice the size should give twice the width; the tolerance of 3 leaves room for rounding to
  // whole pixels and for hinting.
  EXPECT_NEAR(large, 2 * small, 3);
  g.TextFont.clear();
  // The width is ignored; the call is there to apply the cleared name to the painter.
  g.StringWidth("x");
  EXPECT_FALSE(QFontInfo(painter.font()).family().startsWith("P052")) << "an empty name is the system font again";
}
