#pragma once

#include "platform/framework/Control.h"

// The movie player control: the movie's picture scaled to the control with a 16-pixel controller bar.
class MoviePlayer : public Control {
public:
  MoviePlayer(Window& owner, const QString& name, int index);

  static constexpr int ControllerHeight = 16;

  bool HasBorder = true;
  bool SpeakerVisible = true;
  bool StepVisible = true;
  bool AutoResize = false;
  bool AutoPlay = false;
  bool Looping = true;
  bool Palindrome = false;
  int ControllerStyle = 2;
  int PlayerType = 0;

  void ApplyDesign(const QJsonObject& design) override;
};

void RegisterMediaControls();
