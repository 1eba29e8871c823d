/*
 * Connects the floating control panel to the full-screen player. Handlers look the player up
 * through FullWindow::Existing() each time and do nothing to it when there is none. Buttons call
 * the player's methods, while Timer1 polls the player and copies its state back into the play
 * button and the slider. okToUpdatePosition keeps the two directions apart: a slider change moves
 * the movie only between a press and a release on the slider.
 */
#include "playback/FullControlWindow.h"

#include "platform/desktop/WindowEffects.h"
#include "platform/framework/Basics.h"
#include "platform/framework/Screen.h"
#include "playback/FullWindow.h"
#include "shell/Resources.h"

#include <algorithm>

namespace {
// A press or release on a control button counts as mouse movement over the full-screen player.
void stamp() {
  if (FullWindow* player = FullWindow::Existing()) player->MouseHasMoved = Ticks();
}

// A shuttle button held: the player's timer leaves the rate alone until the release.
void holdShuttle(void (FullWindow::*shuttle)()) {
  if (FullWindow* player = FullWindow::Existing()) {
    // Set before the shuttle call, so the hold is already marked when the rate changes.
    player->OverideRate = true;
    (player->*shuttle)();
  }
}

// Only the flag is cleared; the rate that the shuttle set is not touched here.
void releaseShuttle() {
  if (FullWindow* player = FullWindow::Existing()) player->OverideRate = false;
}
} // namespace

Window* FullControlWindow::FloatParent() const { return FullWindow::Existing(); }

void FullControlWindow::BindEvents() {
  Bind<Timer>("Timer1", [this](Timer& t) { t.Action = [this] { Timer1_Action(); }; });
  Bind<canvasbutton>("PlayPauseButton", [this](canvasbutton& b) {
    b.Touched = stamp;
    b.Open = [this] { PlayPauseButton_Open(); };
    b.Action = [this] { PlayPauseButton_Action(); };
  });
  Bind<canvasbutton>("RWDButton", [this](canvasbutton& b) {
    b.Touched = stamp;
    b.Open = [this] { RWDButton_Open(); };
    // The shuttle buttons use press and release instead of Action, because they work for as long
    // as they are held.
    b.MouseDown = [this](int x, int y) { RWDButton_MouseDown(x, y); };
    b.MouseUp = [this](int x, int y) { RWDButton_MouseUp(x, y); };
  });
  Bind<canvasbutton>("FWDButton", [this](canvasbutton& b) {
    b.Touched = stamp;
    b.Open = [this] { FWDButton_Open(); };
    b.MouseDown = [this](int x, int y) { FWDButton_MouseDown(x, y); };
    b.MouseUp = [this](int x, int y) { FWDButton_MouseUp(x, y); };
  });
  Bind<canvasbutton>("FFWDButton", [this](canvasbutton& b) {
    b.Touched = stamp;
    b.Open = [this] { FFWDButton_Open(); };
    b.MouseDown = [this](int x, int y) { FFWDButton_MouseDown(x, y); };
    b.MouseUp = [this](int x, int y) { FFWDButton_MouseUp(x, y); };
  });
  Bind<canvasbutton>("LastButton", [this](canvasbutton& b) {
    b.Touched = stamp;
    b.Open = [this] { LastButton_Open(); };
    b.Action = [this] { LastButton_Action(); };
  });
  Bind<canvasbutton>("NextButton", [this](canvasbutton& b) {
    b.Touched = stamp;
    b.Open = [this] { NextButton_Open(); };
    b.Action = [this] { NextButton_Action(); };
  });
  Bind<canvasbutton>("CloseFullButton", [this](canvasbutton& b) {
    b.Touched = stamp;
    b.Open = [this] { CloseFullButton_Open(); };
    b.Action = [this] { CloseFullButton_Action(); };
    b.MouseUp = [this](int x, int y) { CloseFullButton_MouseUp(x, y); };
  });
  Bind<canvasbutton>("InfoButton", [this](canvasbutton& b) {
    b.Touched = stamp;
    b.Open = [this] { InfoButton_Open(); };
    b.Action = [this] { InfoButton_Action(); };
  });
  Bind<Slider>("Slider1", [this](Slider& s) {
    s.MouseDown = [this](int x, int y) { return Slider1_MouseDown(x, y); };
    s.ValueChanged = [this] { Slider1_ValueChanged(); };
    s.MouseUp = [this](int x, int y) { Slider1_MouseUp(x, y); };
    s.MouseDrag = [this](int x, int y) { Slider1_MouseDrag(x, y); };
  });
}

void FullControlWindow::Timer1_Action() {
  FullWindow* player = FullWindow::Existing();
  if (!player) return;
  // The button is set up again only when the state has changed, not on each tick. It shows what a
  // click would do: the pause picture while playing, the play picture while paused.
  if (player->IsPlaying != lastIsPlaying) {
    PlayPauseButton().Initialize(player->IsPlaying ? pause_32() : play_32(), pause_32_mask(), false);
    lastIsPlaying = player->IsPlaying;
  }
  const MovieRef movie = player->MoviePlayer1().Movie();
  if (!movie) {
    // Nothing to show or move.
    Slider1().SetMaximum(0);
    Slider1().SetValue(0);
    Slider1().SetEnabled(false);
    return;
  }
  Slider1().SetEnabled(true);
  // The slider counts milliseconds and the movie seconds, so 90.5 seconds gives a maximum of
  // 90500. The maximum is set first so that the value falls within the new range.
  Slider1().SetMaximum(CInt(movie->DurationMBS() * 1000));
  // Outside a drag okToUpdatePosition is false, so this update is not sent back to the player as a
  // seek.
  Slider1().SetValue(CInt(player->MoviePlayer1().Position() * 1000));
}

void FullControlWindow::PlayPauseButton_Open() { PlayPauseButton().Initialize(pause_32(), pause_32_mask(), false); }
void FullControlWindow::PlayPauseButton_Action() {
  if (FullWindow* player = FullWindow::Existing()) player->PlayPauseMovie();
}

void FullControlWindow::RWDButton_Open() { RWDButton().Initialize(rewnd_32(), pause_32_mask(), false); }
void FullControlWindow::RWDButton_MouseDown(int, int) { holdShuttle(&FullWindow::RewindMovie); }
void FullControlWindow::RWDButton_MouseUp(int, int) { releaseShuttle(); }

void FullControlWindow::FWDButton_Open() { FWDButton().Initialize(fastf_32(), pause_32_mask(), false); }
void FullControlWindow::FWDButton_MouseDown(int, int) { holdShuttle(&FullWindow::FastFWDMovie); }
void FullControlWindow::FWDButton_MouseUp(int, int) { releaseShuttle(); }

void FullControlWindow::FFWDButton_Open() { FFWDButton().Initialize(fastfastf_32(), pause_32_mask(), false); }
void FullControlWindow::FFWDButton_MouseDown(int, int) { holdShuttle(&FullWindow::FastFastFWDMovie); }
void FullControlWindow::FFWDButton_MouseUp(int, int) { releaseShuttle(); }

void FullControlWindow::LastButton_Open() { LastButton().Initialize(skipb_32(), pause_32_mask(), false); }
void FullControlWindow::LastButton_Action() {
  if (FullWindow* player = FullWindow::Existing()) player->LastMovie();
}

void FullControlWindow::NextButton_Open() { NextButton().Initialize(skipf_32(), pause_32_mask(), false); }
void FullControlWindow::NextButton_Action() {
  if (FullWindow* player = FullWindow::Existing()) player->NextMovie();
}

void FullControlWindow::CloseFullButton_Open() { CloseFullButton().Initialize(close_32(), close_32_mask(), false); }
// Only notes the wish to close; the release handler does the closing, and a release without an
// earlier Action does nothing.
void FullControlWindow::CloseFullButton_Action() { timeToClose = true; }
void FullControlWindow::CloseFullButton_MouseUp(int, int) {
  if (!timeToClose) return;
  // Closing the player also closes this window, through the player's Event_Close.
  if (FullWindow* player = FullWindow::Existing()) player->CloseMovie();
}

void FullControlWindow::InfoButton_Open() { InfoButton().Initialize(sinfo_32(), sinfo_32_mask(), false); }
void FullControlWindow::InfoButton_Action() {
  if (FullWindow* player = FullWindow::Existing()) player->InfoMovieDisplay();
}

bool FullControlWindow::Slider1_MouseDown(int, int) {
  okToUpdatePosition = true;
  FullWindow* player = FullWindow::Existing();
  // The movie stops but IsPlaying stays true, which is how Slider1_MouseUp knows that it has to
  // resume.
  if (player && player->IsPlaying) player->MoviePlayer1().Stop();
  return true;
}

void FullControlWindow::Slider1_ValueChanged() {
  if (!okToUpdatePosition) return;
  FullWindow* player = FullWindow::Existing();
  // Dividing by 1000.0 keeps the fraction: 1250 becomes 1.25 seconds.
  if (player && player->MoviePlayer1().Movie()) player->MoviePlayer1().SetPosition(Slider1().Value() / 1000.0);
}

void FullControlWindow::Slider1_MouseUp(int, int) {
  okToUpdatePosition = false;
  FullWindow* player = FullWindow::Existing();
  // A movie that was paused before the drag stays paused at its new position.
  if (player && player->IsPlaying) player->MoviePlayer1().Play();
}

void FullControlWindow::Slider1_MouseDrag(int x, int) {
  Slider& slider = Slider1();
  // The cast keeps the fraction that integer division would drop. On a slider 200 wide with a
  // maximum of 60000, x = 105 gives 100 / 200 * 60000 = 30000.
  const int value = CInt(double(x - 5) / slider.Width() * slider.Maximum());
  // The pointer may leave the slider during a drag; x = 2 in the same example gives -900, which
  // becomes 0.
  slider.SetValue(std::clamp(value, 0, slider.Maximum()));
}

void FullControlWindow::Event_Open() {
  const ScreenInfo screen = Screen(0);
  // Centred across the screen with 50 pixels left below: a panel 400 by 60 on a 1920 by 1080
  // screen goes to 760, 970.
  SetPosition(CInt(screen.Width / 2.0 - Width() / 2.0), screen.Height - Height() - 50);
  SetTransparencyMBS(*this, 128);
  if (FullWindow* player = FullWindow::Existing()) lastIsPlaying = player->IsPlaying;
  WatchMouse();
}

// Stops the polling, so no further tick works on the controls of a closing window.
void FullControlWindow::Event_Close() { Timer1().SetMode(Timer::ModeOff); }

bool FullControlWindow::Event_MouseDown(int, int) {
  stamp();
  return false;
}
void FullControlWindow::Event_MouseMove(int, int) { stamp(); }
void FullControlWindow::Event_MouseUp(int, int) { stamp(); }
// Entering and leaving keep only this flag and do not count as mouse movement.
void FullControlWindow::Event_MouseEnter() { MouseIsPresent = true; }
void FullControlWindow::Event_MouseExit() { MouseIsPresent = false; }
