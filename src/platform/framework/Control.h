#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class Window;

// A control of a window, built from its description. Visual controls own a widget on the window's
// content area; others (menus, sockets) only carry a name. Geometry is in content-area pixels.
class Control {
public:
  Control(Window& owner, const QString& name, int index);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  Window& Owner() const { return owner_; }
  const QString& Name() const { return name_; }
  int Index() const { return index_; } // -1 unless the control is an array member
  const QString& ClassName() const { return className_; }

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
  void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
  void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
  void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
  // Moves the control; controls placed on it move with it.
  virtual void SetBounds(int left, int top, int width, int height);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  bool LockLeft = false, LockTop = false, LockRight = false, LockBottom = false;

  Control* Parent() const { return parent_; }
  // Placed on a control that holds widgets (a pane), the control's widget becomes the pane's child and
  // is clipped by it; its geometry stays in window coordinates.
  void SetParent(Control* parent);
  virtual bool HoldsWidgets() const { return false; }
  const std::vector<Control*>& Children() const { return children_; }

  virtual QWidget* Widget() const { return widget_.data(); }
  void Refresh();

  // Raised once after the window has built all its designed controls, before the window opens.
  std::function<void()> Open;

  // Reads the class-specific settings of a description (texts, fonts, flags).
  virtual void ApplyDesign(const QJsonObject& design);
  // Every key a description of the class may hold: those its ApplyDesign reads, and a few kept from
  // the design that it leaves alone. Each class that reads more keys adds them to its base's.
  static QStringList DesignKeys();
  const QJsonObject& Design() const { return design_; }

protected:
  void AttachWidget(QWidget* widget);
  static QFont DesignedFont(const QJsonObject& design, const QFont& base);
  // Widens the control to the width its widget asks for, when narrower: a check box's indicator grows
  // with the desktop's font resolution while its pixel-sized text does not shrink to make room.
  void WidenToFit();

private:
  friend class Window;
  Window& owner_;
  QString name_;
  int index_;
  QString className_;
  QJsonObject design_;
  QPointer<QWidget> widget_;
  QRect bounds_; // for controls without a widget
  bool visible_ = true;
  bool enabled_ = true;
  Control* parent_ = nullptr;
  Control* pane_ = nullptr; // the control whose widget holds this one's, if any
  std::vector<Control*> children_;
};

// Members of a control array share one design and one set of event bindings; the members added at
// run time are built from member 0's design and take the next index.
class ControlArrayData {
public:
  int Count() const { return static_cast<int>(members_.size()); }
  Control& Member(int index) const;
  Control& AddMember();

private:
  friend class Window;
  Window* owner_ = nullptr;
  QString name_;
  QJsonObject design_;
  std::vector<Control*> members_;
};

// A typed view of a window's control array.
template <class T> class ControlArray {
public:
  explicit ControlArray(ControlArrayData& data) : data_(&data) {}
  int Count() const { return data_->Count(); }
  int Ubound() const { return Count() - 1; }
  T& operator()(int index) const { return static_cast<T&>(data_->Member(index)); }
  T& Add() { return static_cast<T&>(data_->AddMember()); }

private:
  ControlArrayData* data_;
};
