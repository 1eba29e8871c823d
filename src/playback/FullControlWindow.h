/*
 * Declares the controller as a window class whose accessors look each control up by name, with one
 * handler per event those controls raise. FullWindow hides the controller as it opens, shows it
 * when the mouse moves, and closes it when it closes itself. The flags are plain shared state:
 * FullWindow's timer reads MouseIsPresent before it fades the controller out.
 */
#pragma once

#include "platform/framework/Slider.h"
#include "platform/framework/Timer.h"
#include "platform/framework/Window.h"
#include "playback/canvasbutton.h"

// The translucent controller floating over the full-screen player: eight picture buttons over a
// position slider in milliseconds, kept in step with the player by Timer1.
class FullControlWindow : public WindowOf<FullControlWindow> {
public:
  static QString ClassName() { return QStringLiteral("FullControlWindow"); }

  // While this is true, FullWindow::DoneTimer_Action does not fade the controller, however long
  // ago the mouse last moved.
  bool MouseIsPresent = false;
  bool lastIsPlaying = false;
  bool timeToClose = false;
  bool okToUpdatePosition = false;

  Timer& Timer1() const { return Ctl<Timer>("Timer1"); }
  canvasbutton& PlayPauseButton() const { return Ctl<canvasbutton>("PlayPauseButton"); }
  canvasbutton& RWDButton() const { return Ctl<canvasbutton>("RWDButton"); }
  canvasbutton& FWDButton() const { return Ctl<canvasbutton>("FWDButton"); }
  canvasbutton& FFWDButton() const { return Ctl<canvasbutton>("FFWDButton"); }
  canvasbutton& LastButton() const { return Ctl<canvasbutton>("LastButton"); }
  canvasbutton& NextButton() const { return Ctl<canvasbutton>("NextButton"); }
  canvasbutton& CloseFullButton() const { return Ctl<canvasbutton>("CloseFullButton"); }
  canvasbutton& InfoButton() const { return Ctl<canvasbutton>("InfoButton"); }
  Slider& Slider1() const { return Ctl<Slider>("Slider1"); }

  void Timer1_Action();
  void PlayPauseButton_Open();
  void PlayPauseButton_Action();
  void RWDButton_Open();
  // The three shuttle buttons have press and release handlers and no Action, because canvasbutton
  // raises Action only on release, too late for something that runs while the button is held.
  void RWDButton_MouseDown(int x, int y);
  void RWDButton_MouseUp(int x, int y);
  void FWDButton_Open();
  void FWDButton_MouseDown(int x, int y);
  void FWDButton_MouseUp(int x, int y);
  void FFWDButton_Open();
  void FFWDButton_MouseDown(int x, int y);
  void FFWDButton_MouseUp(int x, int y);
  void LastButton_Open();
  void LastButton_Action();
  void NextButton_Open();
  void NextButton_Action();
  void CloseFullButton_Open();
  void CloseFullButton_Action();
  // On a release inside a button, canvasbutton calls Action first and MouseUp last; a release
  // outside it brings MouseUp alone.
  void CloseFullButton_MouseUp(int x, int y);
  void InfoButton_Open();
  void InfoButton_Action();
  bool Slider1_MouseDown(int x, int y);
  void Slider1_ValueChanged();
  void Slider1_MouseUp(int x, int y);
  void Slider1_MouseDrag(int x, int y);
  void Event_Open() override;
  void Event_Close() override;
  bool Event_MouseDown(int x, int y) override;
  void Event_MouseMove(int x, int y) override;
  void Event_MouseUp(int x, int y) override;
  void Event_MouseEnter() override;
  void Event_MouseExit() override;

protected:
  void BindEvents() override;
  Window* FloatParent() const override;

private:
  friend class WindowOf<FullControlWindow>;
  FullControlWindow() = default;
};
