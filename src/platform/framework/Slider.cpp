/*
 * Draws a slider and turns mouse positions into values. SliderWidget paints from the Slider's
 * fields and hands it the pointer's moves; Slider keeps the value in range and reports changes. A
 * press decides who handles the drag until release: the MouseDown handler if it answers true,
 * otherwise valueAt and SetValue.
 */
#include "platform/framework/Slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {
// Painting and valueAt share this width, which keeps the drawn thumb and the pointer in step.
constexpr int ThumbWidth = 10;
}

class SliderWidget : public QWidget {
public:
  explicit SliderWidget(Slider& owner) : owner_(owner) { setFocusPolicy(Qt::NoFocus); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const int mid = height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 150, 150));
    // The groove is inset by half a thumb at each end, so the thumb's centre travels exactly along
    // it.
    p.drawRoundedRect(QRectF(ThumbWidth / 2.0, mid - 2, width() - ThumbWidth, 4), 2, 2);
    // At least 1, so that an empty range does not divide by zero.
    const int span = std::max(1, owner_.maximum_ - owner_.minimum_);
    const double fraction = double(owner_.value_ - owner_.minimum_) / span;
    const double x = fraction * (width() - ThumbWidth);
    p.setBrush(isEnabled() ? QColor(235, 235, 235) : QColor(120, 120, 120));
    p.drawRoundedRect(QRectF(x, 1, ThumbWidth, height() - 2), 3, 3);
  }
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    claimed_ = owner_.MouseDown && owner_.MouseDown(at.x(), at.y());
    dragging_ = true;
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // Without a press there is no drag, and the event is left to the parent.
    if (!dragging_) return event->ignore();
    const QPoint at = event->position().toPoint();
    if (claimed_) {
      if (owner_.MouseDrag) owner_.MouseDrag(at.x(), at.y());
    } else {
      owner_.SetValue(owner_.valueAt(at.x()));
    }
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!dragging_) return event->ignore();
    dragging_ = false;
    const QPoint at = event->position().toPoint();
    if (claimed_ && owner_.MouseUp) owner_.MouseUp(at.x(), at.y());
    claimed_ = false;
  }

private:
  Slider& owner_;
  bool claimed_ = false;
  bool dragging_ = false;
};

Slider::Slider(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  AttachWidget(new SliderWidget(*this));
}

int Slider::valueAt(int x) const {
  const int track = std::max(1, Width() - ThumbWidth);
  // x is where the thumb's centre should be: at width 110 the track is 100, so x = 55 gives 0.5,
  // or 50 in 0..100.
  const double fraction = std::clamp(double(x - ThumbWidth / 2) / track, 0.0, 1.0);
  return minimum_ + int(fraction * (maximum_ - minimum_) + 0.5);
}

void Slider::SetMaximum(int value) {
  maximum_ = std::max(value, minimum_);
  SetValue(value_);
  // SetValue returns early when the value still fits, yet the thumb's place depends on the maximum
  // too.
  Refresh();
}

void Slider::SetValue(int value) {
  value = std::clamp(value, minimum_, maximum_);
  if (value == value_) return;
  // Stored before ValueChanged runs, so the handler reads the new value.
  value_ = value;
  Refresh();
  if (ValueChanged) ValueChanged();
}

QStringList Slider::DesignKeys() {
  return Control::DesignKeys() + QStringList{"minimum", "maximum", "value", "lineStep", "pageStep", "liveScroll"};
}

void Slider::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  minimum_ = design.value("minimum").toInt(0);
  maximum_ = std::max(minimum_, design.value("maximum").toInt(100));
  // Set directly rather than through SetValue, so the designed value raises no ValueChanged.
  value_ = std::clamp(design.value("value").toInt(0), minimum_, maximum_);
  LineStep = design.value("lineStep").toInt(1);
  PageStep = design.value("pageStep").toInt(20);
  LiveScroll = design.value("liveScroll").toBool(true);
}
