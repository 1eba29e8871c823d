#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/Timer.h"
#include "platform/framework/Window.h"
#include "platform/media/MoviePlayer.h"

// One movie of the list in an ordinary window, with the controller bar and the movie's information
// text beneath it; the arrows walk the list, C, V and B held shuttle it.
class SingleWindow : public WindowOf<SingleWindow> {
public:
  static QString ClassName() { return QStringLiteral("SingleWindow"); }

  MoviePlayer& MoviePlayer1() const { return Ctl<MoviePlayer>("MoviePlayer1"); }
  BevelButton& BevelButton1() const { return Ctl<BevelButton>("BevelButton1"); }
  EditField& EditField1() const { return Ctl<EditField>("EditField1"); }
  Timer& Timer1() const { return Ctl<Timer>("Timer1"); }

  // The strip under the movie: the controller bar, then the information field.
  static constexpr int InfoStrip = 75;

  bool IsPlaying = false;

  void DisplayNewSingle();
  void MovieForward();
  void Timer1_Action();
  void BevelButton1_Action();

  void Event_Open() override;
  void Event_Close() override;
  bool Event_KeyDown(const QString& key) override;

protected:
  void BindEvents() override;

private:
  friend class WindowOf<SingleWindow>;
  SingleWindow() = default;
  void fitToMovie(int movieWidth, int movieHeight);
  void closeMovie();
};
