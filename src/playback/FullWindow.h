#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/Timer.h"
#include "platform/framework/Window.h"
#include "platform/media/MoviePlayer.h"

// The full-screen player: the movies of the list one at a time on black over the primary screen, with
// the shuttle keys, the slideshow and the controller's fading run by DoneTimer every 250 ms.
class FullWindow : public WindowOf<FullWindow> {
public:
  static QString ClassName() { return QStringLiteral("FullWindow"); }

  MoviePlayer& MoviePlayer1() const { return Ctl<MoviePlayer>("MoviePlayer1"); }
  Timer& DoneTimer() const { return Ctl<Timer>("DoneTimer"); }
  Canvas& Canvas1() const { return Ctl<Canvas>("Canvas1"); }

  bool IsPlaying = false;
  bool DisplayFileName = false;
  bool IsShuttling = false;
  int StillStartTime = 0;
  int MouseHasMoved = 0;
  bool OverideRate = false;

  void SizeMoviePlayer();
  void SizeMovieSmaller();
  void NextMovie();
  void LastMovie();
  void PlayPauseMovie();
  void CloseMovie();
  void InfoMovieDisplay();
  void LastFrame();
  void NextFrame();
  void RewindMovie();
  void FastFWDMovie();
  void FastFastFWDMovie();

  // FullWindowTimer.cpp
  void DoneTimer_Action();
  // FullWindowKeys.cpp
  bool Event_KeyDown(const QString& key) override;

  void Canvas1_Paint(Graphics& g);
  bool Canvas1_MouseDown(int x, int y);

  void Event_Open() override;
  void Event_Close() override;
  void Event_MouseMove(int x, int y) override;
  bool Event_MouseDown(int x, int y) override;
  void Event_MouseUp(int x, int y) override;

protected:
  void BindEvents() override;

private:
  friend class WindowOf<FullWindow>;
  FullWindow() = default;
  void fitPlayer(bool caption);
  void loadCurrentMovie();
  bool shuttleStart(double rate);
  // FullWindowTimer.cpp
  void advanceAfterWait();
  void passOverEmptyPlayer();

  // Paused by the space bar or by a rewind into the start, as against never started because the movie
  // did not open: only a player left unpaused passes over a movie that does not open.
  bool paused_ = false;
  // The key handler runs; its message box lets the event loop, and so the timer, run meanwhile.
  bool inKeyDown_ = false;
};
