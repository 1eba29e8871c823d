#pragma once

#include "platform/framework/Control.h"
#include "platform/framework/Faults.h"
#include "platform/framework/FolderItem.h"

#include <QJsonObject>
#include <QSize>
#include <QString>
#include <map>
#include <memory>
#include <vector>

class QEventLoop;
class QMainWindow;
class QObject;
class QScreen;
class QWidget;
class QTimer;
class MenuBar;
class MenuItem;
class NativeWindow;

// Loads a window description from the resources by class name.
QJsonObject LoadWindowDescription(const QString& className);
// The keys of a description that the builder does not know, each as "<key>" for the window's own and
// "<control> (<class>): <key>" for a control's, and "<control>: class <class>" for a control of a class
// that is not registered. The builder itself ignores such keys: a misspelled one would silently do nothing.
QStringList UnknownDescriptionKeys(const QJsonObject& description);

// A window built from its description (resources/windows/<Class>.json): settings, then its controls in
// creation order, later ones above earlier ones. Behaviour lives in the subclass: its events are the
// virtual Event_ methods and its control handlers are bound by name in BindEvents.
class Window {
public:
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  QString Title() const;
  void SetTitle(const QString& title);
  // Content area, below the menu bar, in pixels.
  int Width() const;
  int Height() const;
  int Left() const;
  int Top() const;
  void SetSize(int width, int height);
  void SetPosition(int left, int top);
  int MinWidth() const { return minWidth_; }
  int MinHeight() const { return minHeight_; }
  int MaxWidth() const { return maxWidth_; }
  int MaxHeight() const { return maxHeight_; }
  bool Resizable() const { return resizable_; }
  bool Visible() const;
  // The largest content area whose window, frame and menu bar included, fits the available area of the
  // screen the window is on.
  QSize ContentRoomOnScreen() const;
  // Moves the window, frame included, as little as it takes to lie wholly on its screen's available area.
  void KeepOnScreen();

  void Show();
  // Shows the window application-modal and returns at once; a thread waits for it with WaitForClose.
  void ShowApplicationModal();
  // Shows the window modal to parent only, placed over it, and returns at once.
  void ShowWithin(Window& parent);
  // Shows the window application-modal and returns once it has closed; the event loop runs meanwhile,
  // so a caller that is a window's handler holds that window's BusyScope.
  void ShowModal();
  // Shows the window modal to parent only and returns when it has closed (WindowModal.cpp).
  void ShowModalWithin(Window& parent);
  // Covers the primary screen; the content keeps the size it was given, reaching past the screen's edge.
  void ShowFullScreen();
  void Hide();
  // Redraws the window at once (WindowUpdateNow.cpp).
  void UpdateNow();
  // Closes through the Close event; afterwards the window is gone and its accessor builds a new one.
  void Close();
  bool IsClosed() const { return closed_; }

  // Accepts file and folder drops of the named file type ("any": everything).
  void AcceptFileDrop(const QString& fileTypeName);

  Control* FindControl(const QString& name) const;
  template <class T> T& Ctl(const QString& name) const {
    T* control = dynamic_cast<T*>(FindControl(name));
    if (!control) throw NilObjectException(("no control " + name).toStdString());
    return *control;
  }
  template <class T> ControlArray<T> Arr(const QString& name) const {
    auto found = arrays_.find(name);
    if (found == arrays_.end() || found->second->Count() == 0 || !dynamic_cast<T*>(&found->second->Member(0)))
      throw NilObjectException(("no control array " + name).toStdString());
    return ControlArray<T>(*found->second);
  }
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }

  QMainWindow* Native() const;
  QWidget* Content() const;

  virtual void Event_Open() {}
  virtual bool Event_CancelClose() { return false; }
  virtual void Event_Close() {}
  virtual void Event_Resizing() {}
  virtual void Event_Resized() {}
  virtual void Event_DropObject(const std::vector<FolderItem>& items) { (void)items; }
  virtual bool Event_KeyDown(const QString& key) {
    (void)key;
    return false;
  }

  // The item of this window's menu bar with that name; NilObjectException when there is none.
  MenuItem& MenuItemNamed(const QString& name) const;

  // The pointer anywhere over the window, its controls included, in content-area pixels, for a window
  // that called WatchMouse (Keyboard.cpp). Another window gets MouseDown only for a press on its
  // background, on no control.
  virtual void Event_MouseMove(int x, int y) { (void)x, (void)y; }
  virtual bool Event_MouseDown(int x, int y) {
    (void)x, (void)y;
    return false;
  }
  virtual void Event_MouseUp(int x, int y) { (void)x, (void)y; }
  virtual void Event_MouseEnter() {}
  virtual void Event_MouseExit() {}
  bool WatchesMouse() const { return watchMouse_; }
  // The window whose widgets hold this one; nullptr outside every window.
  static Window* FromWidget(QWidget* widget);

  // Held by a handler that lets the event loop run: a window closed meanwhile stays in memory until
  // every such handler has returned, so none of them is left working on a deleted window. The
  // application holds one for the window each event goes to, and the dialogs one for the window they
  // come up over.
  class BusyScope {
  public:
    explicit BusyScope(Window& window);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    Window& window_;
  };

  // While one lives, the window takes no clicks, keys, drops or menu commands (its close box still
  // works). Held together with a BusyScope declared before it.
  class IgnoreInputScope {
  public:
    explicit IgnoreInputScope(Window& window);
    ~IgnoreInputScope();
    IgnoreInputScope(const IgnoreInputScope&) = delete;
    IgnoreInputScope& operator=(const IgnoreInputScope&) = delete;

  private:
    Window& window_;
  };
  bool IgnoringInput() const { return ignoringInput_ > 0; }

  // Closes every open window through its Close event, the newest first.
  static void CloseAll();
  // Tests look at a window as designed, just before its Open event runs.
  static void SetBeforeOpenObserver(std::function<void(Window&)> observer);

  // Pause after the last size change during a drag before Resized is raised.
  static constexpr int ResizeSettleMs = 150;

protected:
  Window();
  // Builds the window from its description; called by the single-instance accessor.
  void Construct(const QString& className);
  virtual void BindEvents() {}
  // Binds the window's menu handlers by item name; only a window that binds a handler answers its item.
  virtual void AddMenuHandlers() {}
  void AddMenuHandler(const QString& itemName, std::function<bool()> handler);
  // The window's description; by default the one under resources/windows.
  virtual QJsonObject Description(const QString& className) const { return LoadWindowDescription(className); }
  // A second binding of the same control runs after the first.
  template <class T> void Bind(const QString& name, std::function<void(T&)> binder) {
    std::function<void(Control&)> earlier = binders_[name];
    binders_[name] = [earlier, binder, name](Control& c) {
      if (earlier) earlier(c);
      T* typed = dynamic_cast<T*>(&c);
      if (!typed) throw NilObjectException(("binding of " + name + " to a control of another class").toStdString());
      binder(*typed);
    };
  }
  virtual void Unregister() {}
  // Raises the mouse events above for this window, from now on.
  void WatchMouse();
  // A floating window lies inside this window's content, above its controls, and never takes focus.
  virtual Window* FloatParent() const { return nullptr; }

private:
  friend class NativeWindow;
  friend class ControlArrayData;
  friend class ContentArea;
  void applySettings(const QJsonObject& description);
  int contentTop() const;
  QScreen* screenOn() const;
  void centreOn(QScreen* screen);
  Control& createControl(const QJsonObject& design, const QString& name, int index);
  void contentResized(const QSize& oldSize, const QSize& newSize);
  void handleCloseRequest(bool& accept);
  void handleDrop(const std::vector<FolderItem>& items);
  void deleteWhenIdle();
  bool runMenuHandler(MenuItem& item);
  bool pressDefaultButton();

  NativeWindow* native_ = nullptr;
  QWidget* content_ = nullptr;
  QTimer* resizeSettle_ = nullptr;
  std::vector<std::unique_ptr<Control>> controls_;
  std::map<QString, std::unique_ptr<ControlArrayData>> arrays_;
  std::map<QString, std::function<void(Control&)>> binders_;
  std::map<QString, std::function<bool()>> menuHandlers_;
  MenuBar* menuBar_ = nullptr;
  QEventLoop* modalLoop_ = nullptr;
  QObject* inputGate_ = nullptr;
  int ignoringInput_ = 0;
  QString dropType_;
  int minWidth_ = 0, minHeight_ = 0, maxWidth_ = 32000, maxHeight_ = 32000;
  bool resizable_ = true;
  bool centredOnScreen_ = false;
  bool constructed_ = false;
  bool closed_ = false;
  bool inResize_ = false;
  int busy_ = 0;
  bool deletePending_ = false;
  bool watchMouse_ = false;
  Window* floatParent_ = nullptr;
};

// One instance per window class: Instance() builds it on first use, Existing() never creates. Windows
// that share a design derive from their common base through Base.
template <class W, class Base = Window> class WindowOf : public Base {
public:
  static W& Instance() {
    if (!instance_) {
      // A window that closes in its own Open event is still returned, closed, until the loop runs.
      W* made = new W();
      instance_ = made;
      made->Construct(W::ClassName());
      return *made;
    }
    return *instance_;
  }
  static W* Existing() { return instance_; }

protected:
  ~WindowOf() override {
    if (instance_ == this) instance_ = nullptr;
  }
  void Unregister() override {
    if (instance_ == this) instance_ = nullptr;
  }

private:
  static inline W* instance_ = nullptr;
};
