/*
 * Runs Action from a QTimer: setting the mode restarts the countdown through apply(), and timeouts
 * pass through Fire().
 */
#include "platform/framework/Timer.h"

#include "platform/framework/Window.h"

#include <QMainWindow>
#include <QTimer>
#include <algorithm>

Timer::Timer(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  timer_ = new QTimer(owner.Native());
  QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
    // Off comes first, so that a mode Action sets is not overwritten afterwards.
    if (mode_ == ModeSingle) SetMode(ModeOff);
    Fire();
  });
}

// Window clears its controls before deleting the native window, this timer's parent, so the timer
// is freed only once.
Timer::~Timer() { delete timer_; }

void Timer::SetMode(int mode) {
  mode_ = std::clamp(mode, ModeOff, ModeMultiple);
  apply();
}

void Timer::Reset() { apply(); }

void Timer::apply() {
  if (mode_ == ModeOff || Owner().IsClosed()) {
    timer_->stop();
    return;
  }
  timer_->setSingleShot(mode_ == ModeSingle);
  timer_->start(period_);
}

void Timer::Fire() {
  if (Owner().IsClosed()) {
    timer_->stop();
    return;
  }
  if (Action) Action();
}

QStringList Timer::DesignKeys() { return Control::DesignKeys() + QStringList{"period", "mode"}; }

void Timer::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  // SetMode starts the timer with this period, so it is set first; 0 becomes 1.
  period_ = std::max(1, design.value("period").toInt(1000));
  SetMode(design.value("mode").toInt(ModeMultiple));
}
