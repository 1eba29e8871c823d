/*
 * Keeps the state that controls share and carries it to a Qt widget when there is one; without a
 * widget, the bounds live in the control itself. Two links tie controls together: parent_ with its
 * children_ list says who moves with whom, and pane_ says whose widget holds this control's
 * widget. Left, Top and SetBounds translate between window coordinates and pane-relative ones, so
 * callers see window coordinates throughout. A derived class attaches its widget first, and
 * ApplyDesign then sets geometry, font and flags on it.
 */
#include "platform/framework/Control.h"

#include "platform/framework/Window.h"

#include <QJsonValue>
#include <algorithm>

Control::Control(Window& owner, const QString& name, int index) : owner_(owner), name_(name), index_(index) {}

// Unlinks in both directions before the widget goes, so neither the parent nor a child keeps a
// pointer to a dead control. The children themselves are not deleted here.
Control::~Control() {
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  for (Control* child : children_) {
    child->parent_ = nullptr;
    if (child->pane_ == this) child->pane_ = nullptr;
  }
  // The QPointer is null if Qt has already deleted the widget along with its parent, and the
  // delete then does nothing.
  delete widget_.data();
}

void Control::AttachWidget(QWidget* widget) {
  widget_ = widget;
  widget->setParent(owner_.Content());
  // Member 2 of an array named "Row" is called "Row(2)".
  widget->setObjectName(index_ >= 0 ? name_ + "(" + QString::number(index_) + ")" : name_);
}

// A widget at x 20 inside a pane whose Left is 100 reports 120.
int Control::Left() const { return widget_ ? widget_->x() + (pane_ ? pane_->Left() : 0) : bounds_.x(); }
int Control::Top() const { return widget_ ? widget_->y() + (pane_ ? pane_->Top() : 0) : bounds_.y(); }
int Control::Width() const { return widget_ ? widget_->width() : bounds_.width(); }
int Control::Height() const { return widget_ ? widget_->height() : bounds_.height(); }

void Control::SetBounds(int left, int top, int width, int height) {
  // The shift is taken before the geometry changes, since Left and Top read the widget. A parent
  // moved from 10 to 25 takes a child at 40 to 55.
  const int dx = left - Left();
  const int dy = top - Top();
  width = std::max(0, width);
  height = std::max(0, height);
  if (widget_)
    widget_->setGeometry(left - (pane_ ? pane_->Left() : 0), top - (pane_ ? pane_->Top() : 0), width, height);
  else
    bounds_ = QRect(left, top, width, height);
  if (dx != 0 || dy != 0)
    for (Control* child : children_)
      if (child->pane_ != this) // a pane's widgets move with it
        child->SetBounds(child->Left() + dx, child->Top() + dy, child->Width(), child->Height());
}

void Control::SetVisible(bool visible) {
  visible_ = visible;
  if (widget_) widget_->setVisible(visible);
}

void Control::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (widget_) widget_->setEnabled(enabled);
}

void Control::SetParent(Control* parent) {
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent) parent->children_.push_back(this);
  Control* pane = parent && parent->HoldsWidgets() && parent->Widget() ? parent : nullptr;
  if (pane != pane_ && widget_) {
    // Read while pane_ is still the old one, so these are window coordinates. On a new pane at
    // (100, 50), a control at (120, 60) gets the widget position (20, 10).
    const QRect bounds(Left(), Top(), Width(), Height());
    widget_->setParent(pane ? pane->Widget() : owner_.Content());
    pane_ = pane;
    widget_->setGeometry(bounds.translated(pane ? -QPoint(pane->Left(), pane->Top()) : QPoint()));
    // Qt hides a widget when its parent changes, so the recorded visibility is put back.
    widget_->setVisible(visible_);
  }
}

void Control::WidenToFit() {
  if (!widget_) return;
  if (const int wanted = widget_->sizeHint().width(); wanted > Width()) SetWidth(wanted);
}

void Control::Refresh() {
  if (widget_) widget_->update();
}

QFont Control::DesignedFont(const QJsonObject& design, const QFont& base) {
  QFont font = base;
  // Designed sizes were 72 dpi points, that is pixels.
  font.setPixelSize(design.value("fontSize").toInt(12));
  font.setBold(design.value("bold").toBool(false));
  font.setUnderline(design.value("underline").toBool(false));
  // "System" is the desktop's own font; any other name is looked up by family.
  if (const QString family = design.value("font").toString(); !family.isEmpty() && family != "System")
    font.setFamilies({family});
  return font;
}

QStringList Control::DesignKeys() {
  // name, class, index and parent are the builder's own.
  return {"name",    "class",   "index",   "parent", "left", "top",       "width",   "height",
          "anchors", "visible", "enabled", "font",   "bold", "underline", "helpTag", "fontSize"};
}

void Control::ApplyDesign(const QJsonObject& design) {
  design_ = design;
  const QString anchors = design.value("anchors").toString();
  LockLeft = anchors.contains('L');
  LockTop = anchors.contains('T');
  LockRight = anchors.contains('R');
  LockBottom = anchors.contains('B');
  SetBounds(design.value("left").toInt(), design.value("top").toInt(), design.value("width").toInt(),
            design.value("height").toInt());
  if (widget_) widget_->setFont(DesignedFont(design, widget_->font()));
  if (widget_ && design.contains("helpTag")) widget_->setToolTip(design.value("helpTag").toString());
  SetEnabled(design.value("enabled").toBool(true));
  SetVisible(design.value("visible").toBool(true));
}
