/*
 * Draws a strip of toolbar items and works out which of them fit. Control centres on the
 * controller's layout(), which places the items, hides what has no room and hands those items to
 * the end cap's menu. The widgets store no layout of their own: they read their item and the bar
 * when painting, and turn clicks into an Action, the overflow menu or the view menu. InitWithView
 * has to succeed once before a change of bounds lays the items out, because icons and captions are
 * set only when the items open.
 */
#include "platform/toolbar/Toolbar.h"

#include "platform/framework/ControlFactory.h"
#include "platform/framework/Controls.h"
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
constexpr int kSeparatorWidth = 12;
constexpr int kCaptionPadding = 6;
constexpr int kEndcapWidth = 20;
constexpr int kIconSize = 32;

// Captions are drawn small, and buttons are as wide as their captions need.
QFont captionFont(const QFont& base) {
  // Painting and measuring both take their font from here, so a button is sized for the text size
  // it is drawn with.
  QFont f = base;
  f.setPixelSize(11);
  return f;
}

// Serves buttons, separators and end caps alike. The base constructor of the item creates it
// before the derived part exists, so the kind is asked only when painting or clicking. It keeps a
// reference, so the item must outlive it.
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
    // An item whose parent is not a toolbar has no bar and is drawn with icon and text.
    const int view = item_.Bar() ? item_.Bar()->CurrentView() : ESToolbarController::IconAndText;
    const bool showIcon = view != ESToolbarController::TextOnly;
    const bool showText = view != ESToolbarController::IconOnly;
    if (pressed_) p.fillRect(rect(), QColor(0, 0, 0, 30));
    if (showIcon && item_.icon) {
      QImage image = Picture::ApplyMask(item_.icon->Image(), item_.iconMask ? item_.iconMask->Image() : QImage());
      // Scaling keeps the proportions, so a 64 by 32 icon becomes 32 by 16 and has to be centred
      // by its real size.
      image = image.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      // A disabled button is greyed, icon and caption alike.
      p.setOpacity(isEnabled() ? 1.0 : 0.35);
      p.drawImage((width() - image.width()) / 2, showText ? 2 : (height() - image.height()) / 2, image);
      p.setOpacity(1.0);
    }
    if (showText) {
      p.setPen(isEnabled() ? Qt::black : Qt::gray);
      p.setFont(captionFont(font()));
      // Below an icon the caption starts at 35, which leaves 16 of the 51 pixels of a button for
      // the 11 pixel text.
      const QRect textRect = showIcon ? QRect(0, kIconSize + 3, width(), height() - kIconSize - 3) : rect();
      p.drawText(textRect, Qt::AlignHCenter | (showIcon ? Qt::AlignTop : Qt::AlignVCenter), item_.caption);
    }
  }
  void contextMenuEvent(QContextMenuEvent*) override {
    if (ESToolbarController* bar = item_.Bar()) bar->ShowViewMenu();
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return event->ignore();
    pressed_ = true;
    update();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const bool inside = rect().contains(event->position().toPoint());
    // Cleared before any return, so the pressed shade goes away even when the release falls
    // outside and triggers nothing.
    pressed_ = false;
    update();
    if (!inside || event->button() != Qt::LeftButton) return;
    if (item_.IsEndcap()) {
      auto& cap = static_cast<ESToolbarEndcap&>(item_);
      if (cap.Overflow().empty()) return;
      QMenu menu(this);
      for (size_t i = 0; i < cap.Overflow().size(); ++i) {
        QAction* action = menu.addAction(cap.Overflow()[i]->caption);
        // The row carries its position in the overflow list; ChooseOverflow checks it against the
        // list again.
        action->setData(static_cast<int>(i));
        action->setEnabled(cap.Overflow()[i]->Enabled());
      }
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
  void contextMenuEvent(QContextMenuEvent*) override { bar_.ShowViewMenu(); }

private:
  ESToolbarController& bar_;
};
} // namespace

ESToolbarItem::ESToolbarItem(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  AttachWidget(new ItemWidget(*this));
}

// Null when the parent is not a toolbar, so callers test the result.
ESToolbarController* ESToolbarItem::Bar() const { return dynamic_cast<ESToolbarController*>(Parent()); }

QStringList ESToolbarItem::DesignKeys() {
  return Control::DesignKeys() + QStringList{"isMOEnabled", "isMDEnabled", "IsVisible"};
}

void ESToolbarItem::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  isMOEnabled = design.value("isMOEnabled").toBool(false);
  isMDEnabled = design.value("isMDEnabled").toBool(false);
  // This is only the wish to be shown. The control's real visibility comes from layout(), which
  // also weighs IsHidden and the room left.
  IsVisible = design.value("IsVisible").toBool(true);
  // Items show once the bar has laid them out.
  SetVisible(false);
}

ESToolbarEndcap::ESToolbarEndcap(Window& owner, const QString& name, int index) : ESToolbarItem(owner, name, index) {}

void ESToolbarEndcap::ChooseOverflow(int position) {
  // Tested as a signed number first, since a negative position cast to size_t would become a huge
  // index.
  if (position < 0 || position >= static_cast<int>(overflow_.size())) throw OutOfBoundsException();
  ESToolbarItem* item = overflow_[static_cast<size_t>(position)];
  if (item->Enabled() && item->Action) item->Action();
}

ESToolbarController::ESToolbarController(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  AttachWidget(new BarWidget(*this));
}

QStringList ESToolbarController::DesignKeys() {
  // showCM is kept from the design: the component turns its view menu on when it opens, whatever it says.
  return Control::DesignKeys() + QStringList{"IsHidden", "showCM"};
}

void ESToolbarController::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  IsHidden = design.value("IsHidden").toBool(false);
  // The component turns its view menu on when it opens.
  showCM = true;
}

// ChooseViewMenuRow compares these texts literally, so a row reworded here must be reworded there
// too.
QStringList ESToolbarController::ViewMenuRows() const {
  // A hidden bar keeps its strip, and this row brings the bar back.
  return {"Icon and Text Mode", "Icon Only Mode", "Text Only Mode", "-", IsHidden ? "Show Toolbar" : "Hide Toolbar"};
}

void ESToolbarController::ShowViewMenu() {
  if (!showCM) return;
  const QString chosen = ContextualMenu::Choose(ViewMenuRows(), Widget());
  if (!chosen.isEmpty()) ChooseViewMenuRow(chosen);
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
  else if (row == "Show Toolbar")
    SetHidden(false);
}

void ESToolbarController::SetHidden(bool hidden) {
  IsHidden = hidden;
  // Runs before layout(), which reserves room only for those other controls that are already
  // visible.
  for (Control* child : Children())
    child->SetVisible(!hidden && (!dynamic_cast<ESToolbarItem*>(child) || initialised_));
  // The loop may have shown items that have no room or are not wanted; layout() hides them again.
  if (!hidden) layout();
}

std::vector<ESToolbarItem*> ESToolbarController::Items() const {
  std::vector<ESToolbarItem*> items;
  for (Control* child : Children())
    if (auto* item = dynamic_cast<ESToolbarItem*>(child); item && !item->IsEndcap()) items.push_back(item);
  // Stable, so items with the same itemIndex, such as the default 0, keep their order among the
  // children.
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
  // All checks come before the first change, so a throw leaves the former view in place. The icon
  // is required even for the text-only view.
  for (ESToolbarItem* item : Items())
    if (!item->IsSeparator() && !item->icon)
      throw NilObjectException(("toolbar button " + item->Name() + " has no icon").toStdString());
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
  // Room for the end cap is set aside even if nothing overflows. A bar at 0 that is 200 wide gives
  // 200 - 8 - 20 = 172: buttons of 53 starting at 8 end at 61, 114 and 167, and a fourth would
  // reach 220 and overflows.
  limit -= kEndcapWidth;

  const QFontMetrics metrics(captionFont(Widget()->font()));
  int x = Left() + kMargin;
  // The list borrows pointers to the bar's children and is rebuilt on each pass.
  cap->overflow_.clear();
  bool full = false;
  for (ESToolbarItem* item : Items()) {
    int width = kSeparatorWidth;
    if (!item->IsSeparator())
      width = view_ == IconOnly ? kButtonWidth
                                : std::max(kButtonWidth, metrics.horizontalAdvance(item->caption) + kCaptionPadding);
    const bool show = item->IsVisible && !IsHidden;
    // Once one item does not fit, the later ones overflow as well, even narrower ones, so the menu
    // continues the bar's order.
    if (!full && x + width > limit) full = true;
    if (full) {
      item->SetVisible(false);
      // Separators and items that are not wanted are left out of the menu.
      if (!item->IsSeparator() && item->IsVisible) cap->overflow_.push_back(item);
      continue;
    }
    item->SetBounds(x, Top() + kButtonTop, width, kButtonHeight);
    item->SetVisible(show);
    // A new view can leave the bounds unchanged, so the repaint is requested explicitly.
    if (item->Widget()) item->Widget()->update();
    x += width;
  }
  // The cap follows the last placed item and is not pinned to the right edge.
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
