/*
 * Wraps a vertical QScrollBar, which holds the range, value and steps; its valueChanged signal is
 * passed on as ValueChanged. A design can also name another control whose wheel events are to turn
 * the bar, which an event filter on that control's widget then forwards.
 */
#include "platform/framework/ScrollBar.h"

#include "platform/framework/Window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonValue>
#include <QScrollBar>

namespace {
QScrollBar* bar(const Control& c) { return static_cast<QScrollBar*>(c.Widget()); }

// The wheel over the control the bar scrolls, and over whatever lies on it and leaves the wheel alone,
// turns the bar as the wheel over the bar itself would: the desktop's lines per notch.
class WheelForwarder : public QObject {
public:
  WheelForwarder(QScrollBar* target, QObject* parent) : QObject(parent), target_(target) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // While the bar is hidden or disabled, the wheel event goes on to the control as usual.
    if (event->type() != QEvent::Wheel || !target_ || target_->isHidden() || !target_->isEnabled())
      return QObject::eventFilter(watched, event);
    QCoreApplication::sendEvent(target_, event);
    // An event the bar accepted stops here, so the control does not scroll by it as well; one it
    // ignored still reaches the control.
    return event->isAccepted();
  }

private:
  QPointer<QScrollBar> target_;
};
} // namespace

ScrollBar::ScrollBar(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  auto* widget = new QScrollBar(Qt::Vertical);
  AttachWidget(widget);
  QObject::connect(widget, &QScrollBar::valueChanged, widget, [this] {
    if (ValueChanged) ValueChanged();
  });
}

int ScrollBar::Minimum() const { return bar(*this)->minimum(); }
int ScrollBar::Maximum() const { return bar(*this)->maximum(); }
// Qt moves the value into the new range, which may raise ValueChanged, and a maximum below the
// minimum pulls the minimum down too.
void ScrollBar::SetMaximum(int maximum) { bar(*this)->setMaximum(maximum); }
int ScrollBar::Value() const { return bar(*this)->value(); }
void ScrollBar::SetValue(int value) { bar(*this)->setValue(value); }
int ScrollBar::LineStep() const { return bar(*this)->singleStep(); }
int ScrollBar::PageStep() const { return bar(*this)->pageStep(); }
bool ScrollBar::LiveScroll() const { return bar(*this)->hasTracking(); }

QStringList ScrollBar::DesignKeys() {
  return Control::DesignKeys() +
         QStringList{"minimum", "maximum", "value", "lineStep", "pageStep", "liveScroll", "acceptFocus", "wheelOver"};
}

void ScrollBar::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  QScrollBar* widget = bar(*this);
  // The range comes before the value, since Qt clamps a value to the range in force: 150 of a
  // designed 200 would be cut to Qt's initial maximum of 99.
  widget->setRange(design.value("minimum").toInt(0), design.value("maximum").toInt(100));
  widget->setValue(design.value("value").toInt(0));
  widget->setSingleStep(design.value("lineStep").toInt(1));
  widget->setPageStep(design.value("pageStep").toInt(20));
  widget->setTracking(design.value("liveScroll").toBool(false));
  widget->setFocusPolicy(design.value("acceptFocus").toBool(false) ? Qt::StrongFocus : Qt::NoFocus);
  if (const QString over = design.value("wheelOver").toString(); !over.isEmpty()) {
    const Control* scrolled = Owner().FindControl(over);
    // The named control must already exist with its widget when this design is applied.
    if (!scrolled || !scrolled->Widget()) throw NilObjectException(("no control " + over + " to scroll").toStdString());
    // The bar owns the filter, so the forwarding ends when the bar is destroyed.
    scrolled->Widget()->installEventFilter(new WheelForwarder(widget, widget));
  }
}
