/*
 * Draws a line with a sunken QFrame, choosing its direction again at each SetBounds.
 */
#include "platform/framework/Separator.h"

#include <QFrame>

Separator::Separator(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  auto* line = new QFrame;
  line->setFrameShadow(QFrame::Sunken);
  line->setFrameShape(QFrame::HLine);
  AttachWidget(line);
}

void Separator::SetBounds(int left, int top, int width, int height) {
  Control::SetBounds(left, top, width, height);
  // Square bounds, such as 4 by 4, give a horizontal line.
  static_cast<QFrame*>(Widget())->setFrameShape(width >= height ? QFrame::HLine : QFrame::VLine);
}
