#pragma once

#include "platform/framework/Control.h"

#include <functional>

class QTimer;

// A timer control: Mode 0 off, 1 fires once, 2 fires every Period milliseconds. It fires on the event
// thread between events, never once its window has closed.
class Timer : public Control {
public:
  Timer(Window& owner, const QString& name, int index);
  ~Timer() override;

  static constexpr int ModeOff = 0;
  static constexpr int ModeSingle = 1;
  static constexpr int ModeMultiple = 2;

  int Mode() const { return mode_; }
  void SetMode(int mode);
  int Period() const { return period_; }
  // Starts the period again from now.
  void Reset();

  std::function<void()> Action;

  // Runs Action now, as a firing would; tests use it to step a window's timer.
  void Fire();

  void ApplyDesign(const QJsonObject& design) override;
  static QStringList DesignKeys();

private:
  void apply();
  QTimer* timer_ = nullptr;
  int mode_ = ModeMultiple;
  int period_ = 1000;
};
