/*
 * Plays the current movie of the shared list in a window sized to it. DisplayNewSingle loads
 * whatever Module1.CurrentMovie points at, so the arrow keys and the button move that index first
 * and then call it. IsPlaying holds the user's choice of play or pause across movies, and
 * Timer1_Action reads it together with the held keys to set the rate.
 */
#include "playback/SingleWindow.h"

#include "playback/MovieInfoText.h"

#include "platform/framework/Basics.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/FaultLog.h"
#include "platform/framework/Keyboard.h"
#include "shell/Module1.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int smallestSide = 64;

bool isLetter(const QString& key, char letter) {
  return key == QString(QChar(letter)) || key == QString(QChar(letter).toUpper());
}

QString corruptMovieText(const QString& place) {
  return "Corrupt Movie" + Module1.CR + Module1.CR +
         "This movie appears to be corrupt and should not be loaded in Kavindo. This file should be deleted in the "
         "Finder." +
         Module1.CR + Module1.CR + "(Nilobject in " + place + ")";
}
} // namespace

void SingleWindow::BindEvents() {
  Bind<Timer>("Timer1", [this](Timer& timer) { timer.Action = [this] { Timer1_Action(); }; });
  Bind<BevelButton>("BevelButton1", [this](BevelButton& b) { b.Action = [this] { BevelButton1_Action(); }; });
  // The window's keys are the player's: the field is there to read and copy from.
  Bind<EditField>("EditField1", [](EditField& field) { field.LeaveKeysToWindow(); });
}

void SingleWindow::Event_Open() {
  Module1.SingleWindowIsOpen = true;
  // The movie is loaded first, because the position taken from Module1.CurrentPos applies to the
  // movie in the player.
  DisplayNewSingle();
  MoviePlayer1().SetPosition(Module1.CurrentPos);
  MoviePlayer1().Play();
  IsPlaying = true;
}

void SingleWindow::Event_Close() {
  Module1.SingleWindowIsOpen = false;
  // The timer goes off first, so no later tick sets a rate on the emptied player.
  Timer1().SetMode(Timer::ModeOff);
  MoviePlayer1().Stop();
  MoviePlayer1().SetMovie(nullptr);
}

// The movie's natural size, scaled up with its shape kept until it is at least 64 pixels each way, and
// down when the window would not fit its screen; the bar takes the strip's top, the field the rest.
void SingleWindow::fitToMovie(int movieWidth, int movieHeight) {
  double width = movieWidth, height = movieHeight;
  if (width > 0 && height > 0) {
    // The larger factor wins, so both sides reach the minimum: 32 by 48 gives factors 2 and 1.33,
    // and becomes 64 by 96.
    const double grow = std::max({1.0, smallestSide / width, smallestSide / height});
    width = std::round(width * grow);
    height = std::round(height * grow);
  }
  // A movie without a picture gets the smallest window.
  width = std::max(width, double(smallestSide));
  height = std::max(height, double(smallestSide));
  const QSize room = ContentRoomOnScreen();
  // On a screen with less room than the smallest window, shrinking is skipped and the size stands.
  if (room.width() > smallestSide && room.height() > InfoStrip + smallestSide) {
    // A movie of 1600 by 1200 in a room of 1000 by 675 has 600 left for its height: the factors
    // are 0.625 and 0.5, so it becomes 800 by 600.
    const double scale = std::min({1.0, room.width() / width, (room.height() - InfoStrip) / height});
    // Rounding down keeps the result within the room. The minimum overrides the shape: 4000 by 100
    // at scale 0.25 becomes 1000 by 64, not 1000 by 25.
    width = std::max(double(smallestSide), std::floor(width * scale));
    height = std::max(double(smallestSide), std::floor(height * scale));
  }
  const int w = int(width), h = int(height);
  SetSize(w, h + InfoStrip);
  MoviePlayer1().SetBounds(0, 0, w, h + MoviePlayer::ControllerHeight);
  // Player and field heights add up to h + InfoStrip, so together they fill the window.
  EditField1().SetBounds(0, h + MoviePlayer::ControllerHeight, w, InfoStrip - MoviePlayer::ControllerHeight);
  KeepOnScreen();
}

void SingleWindow::DisplayNewSingle() {
  try {
    const FolderItem file = Module1.MovieFolderitem(Module1.CurrentMovie);
    // The player takes the result even when it is null; after a failed open the former movie is
    // gone from it, while window size and text stay.
    MoviePlayer1().SetMovie(OpenAsMovie(file));
    const MovieRef movie = MoviePlayer1().Movie();
    if (!movie) throw NilObjectException("the file does not open as a movie");
    // Built before anything changes, so a failure keeps the window as it was.
    const QString text = MovieInfoText::Build(file, *movie);
    fitToMovie(movie->BaseMovieWidth(), movie->BaseMovieHeight());
    EditField1().SetText(DisplayText(text));
  } catch (const NilObjectException& fault) {
    LogFault("SingleWindow DisplayNewSingle", fault);
    MsgBox(corruptMovieText("SingleWindow DisplayNewSingle"));
  } catch (const OutOfBoundsException& fault) {
    LogFault("SingleWindow DisplayNewSingle", fault);
    MsgBox("OutOfBounds in SingleWindow DisplayNewSingle");
  }
}

void SingleWindow::MovieForward() {
  // The list does not wrap: with 5 movies, index 4 is the last and the call does nothing there.
  if (Module1.CurrentMovie == Module1.TotalMovies - 1) return;
  Module1.CurrentMovie += 1;
  DisplayNewSingle();
  if (IsPlaying) MoviePlayer1().Play();
}

void SingleWindow::BevelButton1_Action() { MovieForward(); }

void SingleWindow::closeMovie() {
  MoviePlayer1().Stop();
  MoviePlayer1().SetMovie(nullptr);
  Close();
}

bool SingleWindow::Event_KeyDown(const QString& key) {
  try {
    if (Keyboard::AsyncKeyDown(123)) {
      if (Module1.CurrentMovie > 0) {
        Module1.CurrentMovie -= 1;
        DisplayNewSingle();
        if (IsPlaying) MoviePlayer1().Play();
      }
    } else if (Keyboard::AsyncKeyDown(124)) {
      MovieForward();
    } else if (Keyboard::AsyncKeyDown(126)) {
      if (!MoviePlayer1().Movie()) throw NilObjectException("no movie");
      MoviePlayer1().Movie()->GoToBeginningMBS();
    } else if (key == Chr(32)) {
      if (IsPlaying) {
        MoviePlayer1().Stop();
        IsPlaying = false;
      } else {
        MoviePlayer1().Play();
        IsPlaying = true;
      }
    }
    // Tested apart from the chain above, and left at once after closing, so no later test touches
    // the emptied player.
    if (key == Chr(27)) {
      closeMovie();
      return false;
    }
    if (Keyboard::AsyncCommandKey() && isLetter(key, 'w')) {
      closeMovie();
      return false;
    }
    if (isLetter(key, 'm') && !IsPlaying) MoviePlayer1().StepMBS(1);
    if (isLetter(key, 'n') && !IsPlaying) MoviePlayer1().StepMBS(-1);
  } catch (const NilObjectException& fault) {
    LogFault("SingleWindow KeyDown", fault);
    MsgBox(corruptMovieText("SingleWindow KeyDown"));
  } catch (const OutOfBoundsException& fault) {
    LogFault("SingleWindow KeyDown", fault);
    MsgBox("OutOfBounds in SingleWindow Keydown");
  }
  // Every path answers false, also for keys that were acted on.
  return false;
}

// Holds no shuttle state: each tick sets the rate anew, so releasing a key brings back rate 1 on
// the next one. With several keys held, the first test that matches decides.
void SingleWindow::Timer1_Action() {
  MoviePlayer& player = MoviePlayer1();
  if (Keyboard::AsyncKeyDown(8) && IsPlaying)
    player.SetRate(-2);
  else if (Keyboard::AsyncKeyDown(9) && IsPlaying)
    player.SetRate(3);
  else if (Keyboard::AsyncKeyDown(11) && IsPlaying)
    player.SetRate(8);
  else
    player.SetRate(1);
}
