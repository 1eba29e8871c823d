#pragma once

#include "platform/framework/Control.h"
#include "platform/framework/Picture.h"

#include <QString>
#include <functional>
#include <vector>

class ESToolbarController;

// An item of the toolbar. The program sets itemIndex, caption, icon and iconMask in the item's Open
// event; the bar lays the items out in itemIndex order.
class ESToolbarItem : public Control {
public:
  ESToolbarItem(Window& owner, const QString& name, int index);

  int itemIndex = 0;
  QString caption;
  PictureRef icon;
  PictureRef iconMask;
  bool isMOEnabled = false;
  bool isMDEnabled = false;
  bool IsVisible = true;

  std::function<void()> Action;

  virtual bool IsSeparator() const { return false; }
  virtual bool IsEndcap() const { return false; }
  ESToolbarController* Bar() const;
  void ApplyDesign(const QJsonObject& design) override;
  static QStringList DesignKeys();
};

class ESToolbarButton : public ESToolbarItem {
public:
  using ESToolbarItem::ESToolbarItem;
};

class ESToolbarSeparator : public ESToolbarItem {
public:
  using ESToolbarItem::ESToolbarItem;
  bool IsSeparator() const override { return true; }
};

// Closes the row of items and offers, in a menu, the items that do not fit on the bar.
class ESToolbarEndcap : public ESToolbarItem {
public:
  ESToolbarEndcap(Window& owner, const QString& name, int index);
  bool IsEndcap() const override { return true; }
  const std::vector<ESToolbarItem*>& Overflow() const { return overflow_; }
  // Raises the Action of an item offered by the end cap.
  void ChooseOverflow(int position);

private:
  friend class ESToolbarController;
  std::vector<ESToolbarItem*> overflow_;
};

class ESToolbarController : public Control {
public:
  ESToolbarController(Window& owner, const QString& name, int index);

  enum View { IconAndText = 0, IconOnly = 1, TextOnly = 2 };

  bool showCM = false;
  bool IsHidden = false;

  // Lays the items out left to right in itemIndex order in the given view and enables the bar.
  void InitWithView(int view);
  int CurrentView() const { return view_; }
  // A hidden bar hides its items and controls; its empty strip stays.
  void SetHidden(bool hidden);
  std::vector<ESToolbarItem*> Items() const; // in bar order
  ESToolbarEndcap* Endcap() const;
  // The bar's own view menu, offered on a contextual click, also while the bar is hidden.
  QStringList ViewMenuRows() const;
  // Offers the view menu at the pointer; a contextual click on the bar or on one of its items.
  void ShowViewMenu();
  void ChooseViewMenuRow(const QString& row);

  void SetBounds(int left, int top, int width, int height) override;
  void ApplyDesign(const QJsonObject& design) override;
  static QStringList DesignKeys();

private:
  void layout();
  int view_ = IconAndText;
  bool initialised_ = false;
};

void RegisterToolbarControls();
