#include "platform/media/MoviePlayer.h"

#include "platform/framework/ControlFactory.h"

#include <QPainter>
#include <QPainterPath>

namespace {
class PlayerWidget : public QWidget {
public:
  explicit PlayerWidget(MoviePlayer& owner) : owner_(owner) {}

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int bar = std::min(MoviePlayer::ControllerHeight, height());
    // No movie: a blue box with the controller bar at the top.
    p.fillRect(rect(), QColor(40, 70, 160));
    const QRect barRect(0, 0, width(), bar);
    p.fillRect(barRect, QColor(215, 215, 215));
    p.setPen(QColor(150, 150, 150));
    p.drawLine(0, bar - 1, width(), bar - 1);
    if (width() >= 16) {
      QPainterPath play;
      play.moveTo(4, 3);
      play.lineTo(4, bar - 4);
      play.lineTo(11, bar / 2);
      play.closeSubpath();
      p.fillPath(play, QColor(60, 60, 60));
    }
    if (owner_.HasBorder) {
      p.setPen(QColor(90, 90, 90));
      p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
  }

private:
  MoviePlayer& owner_;
};
} // namespace

MoviePlayer::MoviePlayer(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  AttachWidget(new PlayerWidget(*this));
}

void MoviePlayer::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  HasBorder = design.value("border").toBool(true);
  SpeakerVisible = design.value("speaker").toBool(true);
  StepVisible = design.value("stepControls").toBool(true);
  AutoResize = design.value("autoResize").toBool(false);
  AutoPlay = design.value("autoPlay").toBool(false);
  Looping = design.value("looping").toBool(true);
  Palindrome = design.value("palindrome").toBool(false);
  ControllerStyle = design.value("controllerStyle").toInt(2);
  PlayerType = design.value("playerType").toInt(0);
}

void RegisterMediaControls() { RegisterControlClass<MoviePlayer>("MoviePlayer"); }
