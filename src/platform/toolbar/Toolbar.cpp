#include "platform/toolbar/Toolbar.h"

#include "platform/framework/ControlFactory.h"
#include "platform/framework/Faults.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {
constexpr int kMargin = 8;
constexpr int kButtonTop = 3;
constexpr int kButtonWidth = 53;
constexpr int kButtonHeight = 51;
constexpr int kSeparatorWidth = 24;
constexpr int kEndcapWidth = 20;
constexpr int kIconSize = 32;

// A drawn stand-in for a button that has no icon yet.
QImage placeholderIcon() {
  QImage image(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(120, 130, 150));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(4, 4, 24, 24), 5, 5);
  return image;
}

class ItemWidget : public QWidget {
public:
  explicit ItemWidget(ESToolbarItem& item) : item_(item) {}

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (item_.IsSeparator()) {
      p.setPen(QColor(160, 160, 160));
      p.drawLine(width() / 2, 8, width() / 2, height() - 8);
      return;
    }
    if (item_.IsEndcap()) {
      auto& cap = static_cast<ESToolbarEndcap&>(item_);
      if (!cap.Overflow().empty()) {
        p.setPen(Qt::black);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("\u00BB"));
      }
      return;
    }
    const int view = item_.Bar() ? item_.Bar()->CurrentView() : ESToolbarController::IconAndText;
    const bool showIcon = view != ESToolbarController::TextOnly;
    const bool showText = view != ESToolbarController::IconOnly;
    if (pressed_) p.fillRect(rect(), QColor(0, 0, 0, 30));
    if (showIcon) {
      QImage image = item_.icon
                         ? Picture::ApplyMask(item_.icon->Image(), item_.iconMask ? item_.iconMask->Image() : QImage())
                         : placeholderIcon();
      image = image.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      p.drawImage((width() - image.width()) / 2, showText ? 2 : (height() - image.height()) / 2, image);
    }
    if (showText) {
      p.setPen(isEnabled() ? Qt::black : Qt::gray);
      QFont f = font();
      f.setPixelSize(11);
      p.setFont(f);
      const QRect textRect = showIcon ? QRect(0, kIconSize + 3, width(), height() - kIconSize - 3) : rect();
      p.drawText(textRect, Qt::AlignHCenter | (showIcon ? Qt::AlignTop : Qt::AlignVCenter), item_.caption);
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return event->ignore();
    pressed_ = true;
    update();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const bool inside = rect().contains(event->position().toPoint());
    pressed_ = false;
    update();
    if (!inside || event->button() != Qt::LeftButton) return;
    if (item_.IsEndcap()) {
      auto& cap = static_cast<ESToolbarEndcap&>(item_);
      if (cap.Overflow().empty()) return;
      QMenu menu(this);
      for (size_t i = 0; i < cap.Overflow().size(); ++i)
        menu.addAction(cap.Overflow()[i]->caption)->setData(static_cast<int>(i));
      if (QAction* chosen = menu.exec(mapToGlobal(QPoint(0, height())))) cap.ChooseOverflow(chosen->data().toInt());
    } else if (!item_.IsSeparator() && item_.Action) {
      item_.Action();
    }
  }

private:
  ESToolbarItem& item_;
  bool pressed_ = false;
};

class BarWidget : public QWidget {
public:
  explicit BarWidget(ESToolbarController& bar) : bar_(bar) {}

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(236, 236, 236));
    shade.setColorAt(1, QColor(200, 200, 200));
    p.fillRect(rect(), shade);
    p.setPen(QColor(150, 150, 150));
    p.drawLine(0, height() - 1, width(), height() - 1);
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    if (!bar_.showCM) return;
    QMenu menu(this);
    for (const QString& row : ESToolbarController::ViewMenuRows()) {
      if (row == "-")
        menu.addSeparator();
      else
        menu.addAction(row);
    }
    if (QAction* chosen = menu.exec(event->globalPos())) bar_.ChooseViewMenuRow(chosen->text());
  }

private:
  ESToolbarController& bar_;
};
} // namespace

ESToolbarItem::ESToolbarItem(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  AttachWidget(new ItemWidget(*this));
}

ESToolbarController* ESToolbarItem::Bar() const { return dynamic_cast<ESToolbarController*>(Parent()); }

void ESToolbarItem::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  isMOEnabled = design.value("isMOEnabled").toBool(false);
  isMDEnabled = design.value("isMDEnabled").toBool(false);
  IsVisible = design.value("IsVisible").toBool(true);
  // Items show once the bar has laid them out.
  SetVisible(false);
}

ESToolbarEndcap::ESToolbarEndcap(Window& owner, const QString& name, int index) : ESToolbarItem(owner, name, index) {}

void ESToolbarEndcap::ChooseOverflow(int position) {
  if (position < 0 || position >= static_cast<int>(overflow_.size())) throw OutOfBoundsException();
  if (overflow_[static_cast<size_t>(position)]->Action) overflow_[static_cast<size_t>(position)]->Action();
}

ESToolbarController::ESToolbarController(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  AttachWidget(new BarWidget(*this));
}

void ESToolbarController::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  IsHidden = design.value("IsHidden").toBool(false);
  // The component turns its view menu on when it opens.
  showCM = true;
}

const QStringList& ESToolbarController::ViewMenuRows() {
  static const QStringList rows = {"Icon and Text Mode", "Icon Only Mode", "Text Only Mode", "-", "Hide Toolbar"};
  return rows;
}

void ESToolbarController::ChooseViewMenuRow(const QString& row) {
  if (row == "Icon and Text Mode")
    InitWithView(IconAndText);
  else if (row == "Icon Only Mode")
    InitWithView(IconOnly);
  else if (row == "Text Only Mode")
    InitWithView(TextOnly);
  else if (row == "Hide Toolbar")
    SetHidden(true);
}

void ESToolbarController::SetHidden(bool hidden) {
  IsHidden = hidden;
  SetVisible(!hidden);
  for (Control* child : Children())
    child->SetVisible(!hidden && (!dynamic_cast<ESToolbarItem*>(child) || initialised_));
  if (!hidden) layout();
}

std::vector<ESToolbarItem*> ESToolbarController::Items() const {
  std::vector<ESToolbarItem*> items;
  for (Control* child : Children())
    if (auto* item = dynamic_cast<ESToolbarItem*>(child); item && !item->IsEndcap()) items.push_back(item);
  std::stable_sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->itemIndex < b->itemIndex; });
  return items;
}

ESToolbarEndcap* ESToolbarController::Endcap() const {
  for (Control* child : Children())
    if (auto* cap = dynamic_cast<ESToolbarEndcap*>(child)) return cap;
  return nullptr;
}

void ESToolbarController::InitWithView(int view) {
  if (view < IconAndText || view > TextOnly) throw OutOfBoundsException("unknown toolbar view");
  if (!Endcap()) throw NilObjectException("a toolbar needs an end cap");
  view_ = view;
  initialised_ = true;
  SetEnabled(true);
  layout();
}

void ESToolbarController::SetBounds(int left, int top, int width, int height) {
  Control::SetBounds(left, top, width, height);
  if (initialised_) layout();
}

void ESToolbarController::layout() {
  ESToolbarEndcap* cap = Endcap();
  if (!cap) return;
  // Controls placed on the bar that are not items keep their room at the right.
  int limit = Left() + Width() - kMargin;
  for (Control* child : Children())
    if (!dynamic_cast<ESToolbarItem*>(child) && child->Visible()) limit = std::min(limit, child->Left() - kMargin);
  limit -= kEndcapWidth;

  const QFontMetrics metrics(Widget()->font());
  int x = Left() + kMargin;
  cap->overflow_.clear();
  bool full = false;
  for (ESToolbarItem* item : Items()) {
    int width = kSeparatorWidth;
    if (!item->IsSeparator())
      width = view_ == IconOnly ? kButtonWidth : std::max(kButtonWidth, metrics.horizontalAdvance(item->caption) + 10);
    const bool show = item->IsVisible && !IsHidden;
    if (!full && x + width > limit) full = true;
    if (full) {
      item->SetVisible(false);
      if (!item->IsSeparator() && item->IsVisible) cap->overflow_.push_back(item);
      continue;
    }
    item->SetBounds(x, Top() + kButtonTop, width, kButtonHeight);
    item->SetVisible(show);
    if (item->Widget()) item->Widget()->update();
    x += width;
  }
  cap->SetBounds(x, Top(), kEndcapWidth, kButtonHeight);
  cap->SetVisible(!IsHidden);
  cap->Refresh();
}

void RegisterToolbarControls() {
  RegisterControlClass<ESToolbarController>("ESToolbarController");
  RegisterControlClass<ESToolbarButton>("ESToolbarButton");
  RegisterControlClass<ESToolbarSeparator>("ESToolbarSeparator");
  RegisterControlClass<ESToolbarEndcap>("ESToolbarEndcap");
}
