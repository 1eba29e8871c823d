#include "platform/desktop/Cursor.h"
#include "platform/desktop/KeepAwake.h"
#include "platform/desktop/WindowEffects.h"
#include "platform/framework/Basics.h"
#include "platform/framework/Keyboard.h"
#include "playback/FullControlWindow.h"
#include "playback/FullWindow.h"
#include "shell/Module1.h"

namespace {
// In seconds: a movie shorter than this is treated as a still picture.
constexpr double StillDuration = 0.1;
// At 60 ticks a second this is five seconds without mouse activity.
constexpr int FadeTicks = 300;
} // namespace

// The wait of a still picture, then the next movie, or the end of the slideshow at the last.
void FullWindow::advanceAfterWait() {
  if (StillStartTime <= 0) {
    StillStartTime = Ticks();
    return;
  }
  if (Ticks() - StillStartTime < Module1.SlideshowStillDuration * 60) return;
  if (Module1.CurrentMovie != Module1.TotalMovies - 1) {
    StillStartTime = 0;
    NextMovie();
  } else {
    Close();
  }
}

// A movie that does not open is shown as nothing for a still's time, then the slideshow goes on,
// unless the player was paused.
void FullWindow::passOverEmptyPlayer() {
  if (paused_ || IsShuttling) return;
  // Not started only because its file did not open: the slideshow runs, and the next movie plays.
  IsPlaying = true;
  advanceAfterWait();
}

void FullWindow::DoneTimer_Action() {
  // Never inside the key handler: behind its message the slideshow would move on, or close the player
  // the message is about.
  if (inKeyDown_) return;
  UpdateSystemActivity(1);
  MoviePlayer& player = MoviePlayer1();

  if (Module1.SlideShowIsAuto && player.Movie()) {
    const MovieRef movie = player.Movie();
    const bool still = movie->DurationMBS() < StillDuration;
    // A still has no end to reach: shown while playing, it counts as done.
    const bool done = still || movie->IsMovieDoneMBS();
    if (done && IsPlaying && !IsShuttling) {
      if (still) {
        advanceAfterWait();
      } else if (Module1.CurrentMovie != Module1.TotalMovies - 1) {
        NextMovie();
      } else {
        Close();
      }
    } else if (Keyboard::AsyncKeyDown(8) && IsPlaying && player.Position() == 0) {
      if (Module1.CurrentMovie != 0) {
        Module1.CurrentMovie -= 1;
        // At its end before the player has it: the player then never shows the movie's first picture.
        const MovieRef previous = OpenAsMovie(Module1.MovieFolderitem(Module1.CurrentMovie));
        if (previous) previous->SetPosition(previous->DurationMBS() - 0.25);
        player.SetMovie(previous);
        SizeMoviePlayer();
        Canvas1().Refresh();
        if (player.Movie()) {
          player.Play();
        } else {
          // Nothing to run back into: the player stays empty and paused.
          IsPlaying = false;
          paused_ = true;
        }
      } else {
        IsPlaying = false;
        paused_ = true;
      }
    }
  } else if (Module1.SlideShowIsAuto) {
    passOverEmptyPlayer();
  }
  // Closed by the slideshow: nothing more reaches it.
  if (IsClosed()) return;

  if (Keyboard::AsyncKeyDown(8)) {
    if (!OverideRate) RewindMovie();
  } else if (Keyboard::AsyncKeyDown(9)) {
    if (!OverideRate) FastFWDMovie();
  } else if (Keyboard::AsyncKeyDown(11)) {
    FastFastFWDMovie();
  } else if (!OverideRate) {
    player.SetRate(1);
    if (!IsPlaying && IsShuttling) {
      player.Stop();
      IsShuttling = false;
    }
  }

  if (Module1.FullWindowIsOpen) Show();

  FullControlWindow* controller = FullControlWindow::Existing();
  if (controller && MouseHasMoved > 0 && Ticks() - MouseHasMoved > FadeTicks && !controller->MouseIsPresent) {
    MouseHasMoved = 0;
    TransitionWindowMBS(*controller, *controller, WindowTransition::EffectFade, WindowTransition::ActionHide);
    controller->Hide();
    HideCursorMBS();
  }
}
