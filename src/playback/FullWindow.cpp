/*
 * Plays the movies of Module1's list in a window covering the screen, with Module1.CurrentMovie as
 * the position in that list. Opening and closing mirror each other: cursor, keep-awake state and
 * movie are taken in Event_Open and given back in Event_Close. IsPlaying records what the user
 * asked for, not what the player is doing at the moment, so a movie can be stopped for a change or
 * a slider drag and then resumed.
 */
#include "playback/FullWindow.h"

#include "platform/desktop/Cursor.h"
#include "platform/desktop/KeepAwake.h"
#include "platform/framework/Basics.h"
#include "platform/framework/Screen.h"
#include "playback/FullControlWindow.h"
#include "playback/FullScreenFit.h"
#include "shell/Module1.h"

#include <QFontMetrics>
#include <QPainter>

void FullWindow::BindEvents() {
  Bind<Timer>("DoneTimer", [this](Timer& timer) { timer.Action = [this] { DoneTimer_Action(); }; });
  Bind<Canvas>("Canvas1", [this](Canvas& canvas) {
    canvas.Paint = [this](Graphics& g) { Canvas1_Paint(g); };
    canvas.MouseDown = [this](int x, int y) { return Canvas1_MouseDown(x, y); };
  });
}

void FullWindow::Event_Open() {
  Module1.FullWindowIsOpen = true;
  const ScreenInfo screen = Screen(0);
  SetPosition(0, 0);
  SetSize(screen.Width, screen.Height + 20);
  FullControlWindow::Instance().Hide();
  HideCursorMBS();
  MoviePlayer1().SetTop(0);
  // In an automatic slide show the movie must not loop, or it would never reach its end.
  MoviePlayer1().Looping = !Module1.SlideShowIsAuto;
  Canvas1().SetBounds(0, 0, screen.Width, screen.Height + 20);
  MoviePlayer1().SetMovie(OpenAsMovie(Module1.MovieFolderitem(Module1.CurrentMovie)));
  if (MoviePlayer1().Movie()) {
    MoviePlayer1().SetPosition(Module1.CurrentPos);
    MoviePlayer1().Play();
    IsPlaying = true;
    SizeMoviePlayer();
  } else {
    MoviePlayer1().SetVisible(false);
  }
  WatchMouse();
  ShowFullScreen();
  KeepAwake::Begin();
}

void FullWindow::Event_Close() {
  Module1.FullWindowIsOpen = false;
  // The timer goes off first, so it does not fire while the movie is being released.
  DoneTimer().SetMode(Timer::ModeOff);
  if (FullControlWindow* controller = FullControlWindow::Existing()) controller->Close();
  ShowCursorMBS();
  MoviePlayer1().Stop();
  MoviePlayer1().SetMovie(nullptr);
  KeepAwake::End();
}

void FullWindow::fitPlayer(bool caption) {
  MoviePlayer& player = MoviePlayer1();
  // A file that did not open has no picture: black, not an empty player's box.
  player.SetVisible(player.Movie() != nullptr);
  if (!player.Movie()) return;
  const ScreenInfo screen = Screen(0);
  // On a 1920 by 1080 screen a 1280 by 720 movie gets 1920 by 1080 at top 10. With the caption the
  // height is limited to 1060, so the width becomes 1884 and the left edge 18.
  const PictureFit fit = FitPicture(screen.Width, screen.Height, player.Movie()->BaseMovieWidth(),
                                    player.Movie()->BaseMovieHeight(), caption);
  // Sound only: no picture area, the caption on black.
  player.SetBounds(fit.left, fit.top, fit.width, fit.height);
}

void FullWindow::SizeMoviePlayer() {
  if (DisplayFileName) {
    SizeMovieSmaller();
    return;
  }
  fitPlayer(false);
}

void FullWindow::SizeMovieSmaller() { fitPlayer(true); }

void FullWindow::loadCurrentMovie() {
  MoviePlayer1().Stop();
  MoviePlayer1().SetMovie(OpenAsMovie(Module1.MovieFolderitem(Module1.CurrentMovie)));
  SizeMoviePlayer();
  Canvas1().Refresh();
  // A paused player stays paused on the new movie.
  if (IsPlaying) MoviePlayer1().Play();
}

void FullWindow::NextMovie() {
  // The list does not wrap round: at the last movie nothing happens, and the current one plays on.
  if (Module1.CurrentMovie == Module1.TotalMovies - 1) return;
  Module1.CurrentMovie += 1;
  loadCurrentMovie();
}

void FullWindow::LastMovie() {
  if (Module1.CurrentMovie <= 0) return;
  Module1.CurrentMovie -= 1;
  loadCurrentMovie();
}

void FullWindow::PlayPauseMovie() {
  if (IsPlaying) {
    MoviePlayer1().Stop();
    IsPlaying = false;
    paused_ = true;
    Canvas1().Refresh();
  } else {
    MoviePlayer1().Play();
    IsPlaying = true;
    paused_ = false;
  }
}

void FullWindow::CloseMovie() {
  MoviePlayer1().Stop();
  MoviePlayer1().SetMovie(nullptr);
  Close();
}

void FullWindow::InfoMovieDisplay() {
  // Flipped first, because SizeMoviePlayer reads it to choose between the full and the reduced
  // picture.
  DisplayFileName = !DisplayFileName;
  SizeMoviePlayer();
  Canvas1().Refresh();
}

void FullWindow::LastFrame() { MoviePlayer1().StepMBS(-1); }
void FullWindow::NextFrame() { MoviePlayer1().StepMBS(1); }

// Sets the rate whenever there is a movie, but returns true only if the caller must also start
// playback. A playing movie just changes speed, and a repeated call during a shuttle does not
// start it again.
bool FullWindow::shuttleStart(double rate) {
  // Without a movie there is nothing to shuttle.
  if (!MoviePlayer1().Movie()) return false;
  MoviePlayer1().SetRate(rate);
  return !IsPlaying && !IsShuttling;
}

void FullWindow::RewindMovie() {
  if (!shuttleStart(-2)) return;
  MoviePlayer& player = MoviePlayer1();
  // A movie standing exactly at its end is first moved back a quarter of a second, from 60 to
  // 59.75 for example.
  if (player.Position() == player.Movie()->DurationMBS()) player.SetPosition(player.Position() - 0.25);
  player.Play();
  IsShuttling = true;
}

void FullWindow::FastFWDMovie() {
  if (!shuttleStart(3)) return;
  MoviePlayer1().Play();
  IsShuttling = true;
}

void FullWindow::FastFastFWDMovie() {
  if (!shuttleStart(8)) return;
  MoviePlayer1().Play();
  IsShuttling = true;
}

void FullWindow::Canvas1_Paint(Graphics& g) {
  const ScreenInfo screen = Screen(0);
  QPainter& painter = g.Painter();
  QFont font(QStringLiteral("Myrid"));
  font.setPixelSize(18);
  painter.setFont(font);
  painter.setPen(QColor(255, 255, 255));
  const QString text = Module1.MovieFolderitem(Module1.CurrentMovie).Name();
  const int x = CInt(screen.Width / 2.0 - QFontMetrics(font).horizontalAdvance(text) / 2.0);
  // The y value is the text's baseline. On a 1080 high screen the canvas is 1100 high, so the
  // baseline lies at 1070, 10 pixels above the screen's lower edge.
  painter.drawText(x, g.Height() - 30, text);
}

bool FullWindow::Canvas1_MouseDown(int x, int y) {
  (void)x, (void)y;
  return true;
}

void FullWindow::Event_MouseMove(int x, int y) {
  (void)x, (void)y;
  MouseHasMoved = Ticks();
  // The controller is shown again only if it exists; a mouse move does not depend on it.
  if (FullControlWindow* controller = FullControlWindow::Existing()) controller->Show();
  ShowCursorMBS();
}

bool FullWindow::Event_MouseDown(int x, int y) {
  (void)x, (void)y;
  MouseHasMoved = Ticks();
  return false;
}

void FullWindow::Event_MouseUp(int x, int y) {
  (void)x, (void)y;
  MouseHasMoved = Ticks();
}
