#include "platform/desktop/WindowEffects.h"

#include "platform/framework/Window.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMainWindow>
#include <QVariantAnimation>
#include <algorithm>

namespace {
constexpr int FadeMs = 160;

bool floating(QWidget* native) { return native->parentWidget() != nullptr; }
} // namespace

void SetTransparencyMBS(Window& window, int level) {
  level = std::clamp(level, 0, 255);
  const double opacity = double(255 - level) / 255.0;
  QMainWindow* native = window.Native();
  if (!floating(native)) {
    native->setWindowOpacity(opacity);
    return;
  }
  // A window inside another is blended by Qt itself: no compositor, no GL, offscreen too.
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(native->graphicsEffect());
  if (!effect) {
    effect = new QGraphicsOpacityEffect(native);
    native->setGraphicsEffect(effect);
  }
  effect->setOpacity(opacity);
}

double TransparencyOpacity(Window& window) {
  QMainWindow* native = window.Native();
  if (!floating(native)) return native->windowOpacity();
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(native->graphicsEffect());
  return effect ? effect->opacity() : 1.0;
}

void TransitionWindowMBS(Window& window, Window& parent, int effect, int action) {
  (void)parent;
  if (effect != WindowTransition::EffectFade || action != WindowTransition::ActionHide) return;
  QMainWindow* native = window.Native();
  if (!floating(native) || !native->isVisible()) return;
  // A picture of the window fades in its place while the window itself is hidden at once, so the
  // event thread never waits and the window keeps its transparency for the next showing.
  auto* ghost = new QLabel(native->parentWidget());
  ghost->setObjectName(QStringLiteral("WindowFade"));
  ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
  ghost->setPixmap(native->grab());
  ghost->setGeometry(native->geometry());
  auto* opacity = new QGraphicsOpacityEffect(ghost);
  opacity->setOpacity(TransparencyOpacity(window));
  ghost->setGraphicsEffect(opacity);
  ghost->show();
  ghost->raise();
  auto* fade = new QVariantAnimation(ghost);
  fade->setDuration(FadeMs);
  fade->setStartValue(opacity->opacity());
  fade->setEndValue(0.0);
  QObject::connect(fade, &QVariantAnimation::valueChanged, opacity,
                   [opacity](const QVariant& value) { opacity->setOpacity(value.toDouble()); });
  QObject::connect(fade, &QVariantAnimation::finished, ghost, &QObject::deleteLater);
  fade->start();
}
