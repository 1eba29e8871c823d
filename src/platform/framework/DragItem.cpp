/*
 * Runs one drag of a list of file addresses and reports how it ended. Drag hands over to the
 * installed runner if there is one; otherwise it builds a QDrag on the window's content widget
 * from the state set beforehand and translates Qt's drop action into an Outcome.
 */
#include "platform/framework/DragItem.h"

#include "platform/framework/Window.h"

#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>

namespace {
std::function<DragItem::Outcome(const DragItem&)>& runner() {
  static std::function<DragItem::Outcome(const DragItem&)> r;
  return r;
}

// The outline of the dragged rectangle, on a transparent picture.
QPixmap outline(QSize size) {
  // At least 2 by 2 pixels, since a pixmap without width or height cannot be painted on.
  QPixmap picture(size.expandedTo(QSize(2, 2)));
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(QPen(QColor(64, 64, 64), 1));
  painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
  return picture;
}
} // namespace

DragItem::DragItem(Window& window, int left, int top, int width, int height)
    : window_(window), bounds_(left, top, width, height) {}

void DragItem::SetRunner(std::function<Outcome(const DragItem&)> r) { runner() = std::move(r); }

DragItem::Outcome DragItem::Drag() {
  if (runner()) return runner()(*this);
  QWidget* content = window_.Content();
  auto* drag = new QDrag(content);
  auto* data = new QMimeData;
  data->setUrls(urls_);
  drag->setMimeData(data);
  drag->setPixmap(outline(bounds_.size()));
  const QPoint pointer = content->mapFromGlobal(QCursor::pos());
  // Keeps the outline lying over the rectangle: bounds at (10, 20) with the pointer at (15, 28)
  // give the hot spot (5, 8).
  drag->setHotSpot(bounds_.contains(pointer) ? pointer - bounds_.topLeft() : QPoint(0, 0));
  const Qt::DropAction action = operation_ == Operation::Move ? Qt::MoveAction : Qt::CopyAction;
  if (cursor_) drag->setDragCursor(cursor_->pixmap(), action);
  switch (drag->exec(action, action)) {
  case Qt::CopyAction: return Outcome::Copied;
  case Qt::MoveAction:
  case Qt::TargetMoveAction: return Outcome::Moved;
  case Qt::LinkAction: return Outcome::Linked;
  default: return Outcome::None;
  }
}
