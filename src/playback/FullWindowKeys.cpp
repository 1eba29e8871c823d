/*
 * Turns a key press in the full-screen player into a movie command. Held keys are polled first
 * through AsyncKeyDown, then the character of the event is compared, and the first match wins.
 * inKeyDown_ is set for the whole call, so DoneTimer_Action returns at once while a message box
 * here runs the event loop.
 */
#include "platform/framework/Basics.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/FaultLog.h"
#include "platform/framework/Keyboard.h"
#include "playback/FullWindow.h"
#include "shell/Module1.h"

namespace {
bool isLetter(const QString& key, char letter) {
  return key == QString(QChar(letter)) || key == QString(QChar(letter).toUpper());
}
} // namespace

bool FullWindow::Event_KeyDown(const QString& key) {
  const ScopedFlag running(inKeyDown_);
  try {
    if (Keyboard::AsyncKeyDown(123)) {
      LastMovie();
    } else if (Keyboard::AsyncKeyDown(124)) {
      NextMovie();
    } else if (Keyboard::AsyncKeyDown(126)) {
      if (!MoviePlayer1().Movie()) throw NilObjectException("no movie");
      MoviePlayer1().Movie()->GoToBeginningMBS();
    } else if (key == Chr(32)) {
      PlayPauseMovie();
    } else if (key == Chr(27)) {
      CloseMovie();
    } else if (Keyboard::AsyncCommandKey() && isLetter(key, 'w')) {
      CloseMovie();
    } else if (isLetter(key, 'i')) {
      InfoMovieDisplay();
    } else if (isLetter(key, 'm') && !IsPlaying) {
      // Frames are stepped only while paused; during play M and N reach the last branch and answer
      // false.
      NextFrame();
    } else if (isLetter(key, 'n') && !IsPlaying) {
      LastFrame();
    } else {
      return false;
    }
  } catch (const NilObjectException& fault) {
    LogFault("FullWinKeyDown", fault);
    MsgBox("Corrupt Movie" + Module1.CR + Module1.CR +
           "This movie appears to be corrupt and should not be loaded in Kavindo. This file should be deleted in "
           "the Finder." +
           Module1.CR + Module1.CR + "(Nilobject in FullWinKeyDown)");
    Close();
  } catch (const OutOfBoundsException& fault) {
    LogFault("FullWinKeyDown", fault);
    MsgBox("OutOfBounds in FullWinKeydown");
  }
  // Reached after a caught fault as well, so the key still counts as handled.
  return true;
}
