#include "platform/framework/Window.h"

#include "platform/framework/App.h"
#include "platform/framework/ControlFactory.h"
#include "platform/framework/FileTypes.h"
#include "platform/framework/Keyboard.h"
#include "platform/framework/Menu.h"
#include "platform/framework/PushButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

// The content area: controls sit on it at absolute positions and follow their anchors.
class ContentArea : public QWidget {
public:
  ContentArea(Window& owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    owner_.contentResized(event->oldSize(), event->size());
  }
  // A press that a control passed on is not a press on the background.
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint p = event->position().toPoint();
    // A window that watches the mouse had the press already, wherever it was.
    if (owner_.WatchesMouse() || childAt(p) || !owner_.Event_MouseDown(p.x(), p.y())) event->ignore();
  }

private:
  Window& owner_;
};

class NativeWindow : public QMainWindow {
public:
  explicit NativeWindow(Window& owner) : owner_(owner) {}
  Window& Owner() const { return owner_; }

protected:
  void closeEvent(QCloseEvent* event) override {
    bool accept = true;
    owner_.handleCloseRequest(accept);
    if (accept)
      event->accept();
    else
      event->ignore();
  }

  void dragEnterEvent(QDragEnterEvent* event) override {
    if (!owner_.dropType_.isEmpty() && event->mimeData()->hasUrls()) event->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (!owner_.dropType_.isEmpty() && event->mimeData()->hasUrls()) event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    // Only the first item counts: a drop led by anything but a local file or folder is no file drop.
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.front().isLocalFile()) {
      event->ignore();
      return;
    }
    std::vector<FolderItem> items;
    for (const QUrl& url : urls)
      if (url.isLocalFile()) items.emplace_back(url.toLocalFile());
    event->acceptProposedAction();
    // The drop event runs from the event queue once the drop has been accepted, so the dragging
    // program is not kept waiting for whatever the window does with the items.
    QTimer::singleShot(0, this, [this, items] {
      if (!owner_.IsClosed()) owner_.handleDrop(items);
    });
  }

  void keyPressEvent(QKeyEvent* event) override {
    const QString key = KeyEventText(event, true);
    if (!key.isEmpty() && owner_.Event_KeyDown(key)) return;
    // A QPushButton's own default flag does nothing in a main window: Return and Enter that no control
    // took press the window's default button here.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && owner_.pressDefaultButton()) return;
    QMainWindow::keyPressEvent(event);
  }

private:
  Window& owner_;
};

QJsonObject LoadWindowDescription(const QString& className) {
  QFile file(":/windows/" + className + ".json");
  if (!file.open(QIODevice::ReadOnly))
    throw NilObjectException(("no window description for " + className).toStdString());
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject())
    throw NilObjectException(("damaged window description for " + className).toStdString());
  return doc.object();
}

namespace {
std::vector<Window*>& openWindows() {
  static std::vector<Window*> windows;
  return windows;
}
std::function<void(Window&)>& beforeOpen() {
  static std::function<void(Window&)> observer;
  return observer;
}
// Swallows the input meant for one window while that window ignores input. A message box or menu
// shown meanwhile is a window of its own and still answers.
class InputGate : public QObject {
public:
  InputGate(QWidget* window, QObject* parent) : QObject(parent), window_(window) {}

protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      while (receiver && !receiver->isWidgetType())
        receiver = receiver->parent();
      return receiver && static_cast<QWidget*>(receiver)->window() == window_;
    default: return false;
    }
  }

private:
  QWidget* window_;
};

// The frame the window manager draws around a window. It tells a window's frame only once it is shown:
// until then another shown window of the program stands in, as the frames are alike.
QMargins frameMarginsOf(QWidget* native) {
  if (QWindow* handle = native->windowHandle(); handle && !handle->frameMargins().isNull())
    return handle->frameMargins();
  for (QWindow* other : QGuiApplication::topLevelWindows()) {
    if (!other->isVisible() || (other->flags() & Qt::FramelessWindowHint) || other->type() == Qt::Popup ||
        other->type() == Qt::ToolTip)
      continue;
    if (!other->frameMargins().isNull()) return other->frameMargins();
  }
  return {};
}

void forget(Window* window) {
  auto& windows = openWindows();
  windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}
} // namespace

void Window::CloseAll() {
  const std::vector<Window*> windows = openWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (std::find(openWindows().begin(), openWindows().end(), *it) != openWindows().end()) (*it)->Close();
}

void Window::SetBeforeOpenObserver(std::function<void(Window&)> observer) { beforeOpen() = std::move(observer); }

Window::Window() {
  Keyboard::Install();
  openWindows().push_back(this);
  native_ = new NativeWindow(*this);
  content_ = new ContentArea(*this, native_);
  native_->setCentralWidget(content_);
  resizeSettle_ = new QTimer(native_);
  resizeSettle_->setSingleShot(true);
  resizeSettle_->setInterval(ResizeSettleMs);
  QObject::connect(resizeSettle_, &QTimer::timeout, native_, [this] {
    inResize_ = false;
    Event_Resized();
  });
}

Window::~Window() {
  forget(this);
  Unregister();
  arrays_.clear();
  controls_.clear();
  delete native_;
}

QMainWindow* Window::Native() const { return native_; }
QWidget* Window::Content() const { return content_; }

QString Window::Title() const { return native_->windowTitle(); }
void Window::SetTitle(const QString& title) { native_->setWindowTitle(title); }
int Window::Width() const { return content_->width(); }
int Window::Height() const { return content_->height(); }
// Left and Top are the content area's place on the screen, below the menu bar and inside any frame the
// window manager draws, so a stored position comes back exactly.
int Window::Left() const { return native_->geometry().left() + content_->x(); }
int Window::Top() const { return native_->geometry().top() + contentTop(); }

int Window::contentTop() const {
  if (content_->y() > 0) return content_->y();
  return native_->menuWidget() ? native_->menuWidget()->sizeHint().height() : 0;
}
bool Window::Visible() const { return native_->isVisible(); }

QScreen* Window::screenOn() const {
  if (native_->isVisible() && native_->windowHandle() && native_->windowHandle()->screen())
    return native_->windowHandle()->screen();
  if (QScreen* screen = QGuiApplication::screenAt(native_->geometry().center())) return screen;
  return QGuiApplication::primaryScreen();
}

QSize Window::ContentRoomOnScreen() const {
  QScreen* screen = screenOn();
  if (!screen) return {maxWidth_, maxHeight_};
  // A window made for the screen knows the frame the platform gives it.
  native_->winId();
  const QMargins frame = frameMarginsOf(native_);
  const QRect area = screen->availableGeometry();
  return {area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom() - contentTop()};
}

void Window::KeepOnScreen() {
  QScreen* screen = screenOn();
  if (!screen) return;
  native_->winId();
  const QRect area = screen->availableGeometry();
  const QMargins margins = frameMarginsOf(native_);
  // The inside of the frame, the menu bar and the content, at the size last asked for: a shown window
  // may take a new size only once the window system has answered.
  const QRect inside(native_->geometry().topLeft(), QSize(content_->width(), content_->height() + contentTop()));
  const QRect frame = inside.marginsAdded(margins);
  const auto shift = [](int low, int high, int areaLow, int areaHigh) {
    if (high > areaHigh) return std::max(areaLow - low, areaHigh - high);
    if (low < areaLow) return areaLow - low;
    return 0;
  };
  const int dx = shift(frame.left(), frame.right(), area.left(), area.right());
  const int dy = shift(frame.top(), frame.bottom(), area.top(), area.bottom());
  // A hidden window is placed by its inside from now on, whatever its frame turns out to be.
  if (dx != 0 || dy != 0 || !native_->isVisible()) native_->setGeometry(inside.translated(dx, dy));
}

void Window::centreOn(QScreen* screen) {
  if (!screen) return;
  native_->winId();
  native_->windowHandle()->setScreen(screen);
  const QRect area = screen->availableGeometry();
  const QMargins m = frameMarginsOf(native_);
  const QSize outer = native_->size().grownBy(m);
  const QPoint frameAt(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
  native_->setGeometry(QRect(frameAt + QPoint(m.left(), m.top()), native_->size()));
}

void Window::SetSize(int width, int height) {
  if (!resizable_ && constructed_) {
    // Code may size a window the user cannot.
    minWidth_ = maxWidth_ = width;
    minHeight_ = maxHeight_ = height;
    content_->setFixedSize(width, height);
  }
  width = std::clamp(width, minWidth_, maxWidth_);
  height = std::clamp(height, minHeight_, maxHeight_);
  // The layout first learns the content's new size: a window is never made smaller than the minimum
  // its layout last worked out.
  if (native_->layout()) native_->layout()->activate();
  // A window the user cannot resize tells the window manager so, which would otherwise still offer to
  // maximize it: its whole size, menu bar included, is its least and its most. Full screen is the screen's.
  if (!resizable_ && !(native_->windowState() & Qt::WindowFullScreen))
    native_->setFixedSize(width, height + contentTop());
  native_->resize(width, height + contentTop());
  if (native_->layout()) native_->layout()->activate();
  // A hidden window lays itself out only when shown; its content takes the size now.
  if (!native_->isVisible()) content_->resize(width, height);
}

void Window::SetPosition(int left, int top) {
  // move() places the outer frame; step back by the frame's left and top edges.
  const QRect frame = native_->frameGeometry();
  const QRect inner = native_->geometry();
  native_->move(left - content_->x() - (inner.left() - frame.left()), top - contentTop() - (inner.top() - frame.top()));
}

void Window::Show() {
  // A window closed by its own Open event stays closed.
  if (closed_) return;
  // A window the program placed opens wholly on its screen's available area, frame included (one taller
  // than the window it opens over would have its title bar above the screen); the window manager keeps
  // the others there itself.
  if (!floatParent_ && !native_->isVisible() && native_->testAttribute(Qt::WA_Moved)) KeepOnScreen();
  native_->show();
  if (floatParent_) {
    native_->raise();
    return;
  }
  // The offscreen platform has no stacking order and complains at every raise; a message box or modal
  // window that is up stays in front.
  if (QGuiApplication::platformName() == QLatin1String("offscreen") || QApplication::activeModalWidget()) return;
  native_->raise();
  // In front means with the keys too: a window shown again would otherwise leave them where they were.
  // Only while the program has them, so a window shown from a timer takes none from another program.
  if (QApplication::activeWindow() && !native_->isActiveWindow()) native_->activateWindow();
}

void Window::ShowApplicationModal() {
  // Modality takes effect only on a hidden window.
  if (native_->windowModality() != Qt::ApplicationModal) {
    native_->hide();
    native_->setWindowModality(Qt::ApplicationModal);
  }
  Show();
}

void Window::ShowWithin(Window& parent) {
  if (closed_) return;
  if (&parent != this && !native_->isVisible()) {
    native_->setWindowModality(Qt::WindowModal);
    // A transient parent, not a widget parent: each window keeps owning its own widgets.
    native_->winId();
    parent.native_->winId();
    native_->windowHandle()->setTransientParent(parent.native_->windowHandle());
    if (centredOnScreen_) {
      // Where the user is looking: the screen of the window that shows it.
      centreOn(parent.screenOn());
    } else {
      const QRect over = parent.native_->geometry();
      native_->setGeometry(QRect(
          QPoint(over.x() + (over.width() - native_->width()) / 2, over.y() + (over.height() - native_->height()) / 3),
          native_->size()));
    }
  }
  Show();
}

void Window::ShowModal() {
  if (closed_) return;
  const BusyScope keep(*this);
  ShowApplicationModal();
  QEventLoop loop;
  modalLoop_ = &loop;
  loop.exec();
  modalLoop_ = nullptr;
}

void Window::Hide() { native_->hide(); }

void Window::Close() {
  if (closed_) return;
  native_->close();
}

void Window::AcceptFileDrop(const QString& fileTypeName) {
  if (!FileTypes::Find(fileTypeName)) throw NilObjectException(("no file type " + fileTypeName).toStdString());
  dropType_ = fileTypeName;
  native_->setAcceptDrops(true);
}

void Window::handleDrop(const std::vector<FolderItem>& items) {
  if (IgnoringInput()) return;
  const FileType* type = FileTypes::Find(dropType_);
  if (!type) return;
  std::vector<FolderItem> accepted;
  for (const FolderItem& item : items)
    if (type->Accepts(item)) accepted.push_back(item);
  if (!accepted.empty()) Event_DropObject(accepted);
}

Control* Window::FindControl(const QString& name) const {
  for (const auto& control : controls_)
    if (control->Name() == name && control->Index() < 0) return control.get();
  return nullptr;
}

QStringList UnknownDescriptionKeys(const QJsonObject& description) {
  // What applySettings and Construct read; class names the description, frame and liveResize are
  // kept from the design and do nothing here.
  static const QStringList windowKeys = {"class",       "title",    "width",     "height",    "minWidth",
                                         "minHeight",   "maxWidth", "maxHeight", "resizable", "closeBox",
                                         "minimizeBox", "zoomBox",  "menuBar",   "visible",   "backColor",
                                         "placement",   "controls", "frame",     "liveResize"};
  QStringList unknown;
  for (const QString& key : description.keys())
    if (!windowKeys.contains(key)) unknown << key;
  for (const QJsonValue& value : description.value("controls").toArray()) {
    const QJsonObject design = value.toObject();
    const QString name = design.value("name").toString();
    const QString className = design.value("class").toString();
    const std::optional<QStringList> known = DesignKeysOf(className);
    if (!known) {
      unknown << name + ": class " + className;
      continue;
    }
    for (const QString& key : design.keys())
      if (!known->contains(key)) unknown << name + " (" + className + "): " + key;
  }
  return unknown;
}

void Window::applySettings(const QJsonObject& d) {
  SetTitle(d.value("title").toString());
  minWidth_ = d.value("minWidth").toInt(0);
  minHeight_ = d.value("minHeight").toInt(0);
  maxWidth_ = d.value("maxWidth").toInt(32000);
  maxHeight_ = d.value("maxHeight").toInt(32000);
  resizable_ = d.value("resizable").toBool(true);

  Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
  if (d.value("closeBox").toBool(true)) flags |= Qt::WindowCloseButtonHint;
  if (d.value("minimizeBox").toBool(true)) flags |= Qt::WindowMinimizeButtonHint;
  if (d.value("zoomBox").toBool(true) && resizable_) flags |= Qt::WindowMaximizeButtonHint;
  if (Window* parent = FloatParent()) {
    floatParent_ = parent;
    native_->setParent(parent->Content());
    flags = Qt::Widget;
    native_->setFocusPolicy(Qt::NoFocus);
  }
  native_->setWindowFlags(flags);
  if (d.contains("backColor")) {
    QPalette palette = content_->palette();
    palette.setColor(QPalette::Window, QColor(d.value("backColor").toString()));
    content_->setPalette(palette);
    content_->setAutoFillBackground(true);
  }

  if (d.value("menuBar").toBool(false) && App().menuBar) {
    menuBar_ = App().menuBar;
    native_->setMenuBar(menuBar_->CreateWidget(native_, [this](MenuItem& item) { return runMenuHandler(item); }));
  }

  const int width = d.value("width").toInt(300);
  const int height = d.value("height").toInt(200);
  if (resizable_) {
    content_->setMinimumSize(minWidth_, minHeight_);
    content_->setMaximumSize(maxWidth_, maxHeight_);
  } else {
    minWidth_ = maxWidth_ = width;
    minHeight_ = maxHeight_ = height;
    content_->setFixedSize(width, height);
  }
  SetSize(width, height);
  // Centred on the main screen, frame included, and within a window on that window's screen.
  if (d.value("placement").toString() == QLatin1String("main screen centre")) {
    centredOnScreen_ = true;
    centreOn(QGuiApplication::primaryScreen());
  }
  // Placement 2: centred on the main screen.
  if (d.value("placement").toInt(0) == 2) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->availableGeometry();
      SetPosition(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2);
    }
  }
}

void Window::AddMenuHandler(const QString& itemName, std::function<bool()> handler) {
  menuHandlers_[itemName] = std::move(handler);
}

bool Window::runMenuHandler(MenuItem& item) {
  const auto handler = menuHandlers_.find(item.Name);
  if (handler == menuHandlers_.end()) return false;
  if (!IgnoringInput()) handler->second();
  return true;
}

MenuItem& Window::MenuItemNamed(const QString& name) const {
  MenuItem* item = menuBar_ ? menuBar_->Find(name) : nullptr;
  if (!item) throw NilObjectException(("no menu item " + name).toStdString());
  return *item;
}

bool Window::pressDefaultButton() {
  for (const auto& control : controls_) {
    auto* button = dynamic_cast<PushButton*>(control.get());
    if (button && button->IsDefault() && button->Widget() && button->Widget()->isVisible() &&
        button->Widget()->isEnabled()) {
      button->Push();
      return true;
    }
  }
  return false;
}

Control& Window::createControl(const QJsonObject& design, const QString& name, int index) {
  std::unique_ptr<Control> control = MakeControl(design.value("class").toString(), *this, name, index);
  control->className_ = design.value("class").toString();
  control->ApplyDesign(design);
  if (const QString parent = design.value("parent").toString(); !parent.isEmpty()) {
    if (Control* p = FindControl(parent)) control->SetParent(p);
  }
  if (auto binder = binders_.find(name); binder != binders_.end()) binder->second(*control);
  if (QWidget* widget = control->Widget()) widget->raise();
  controls_.push_back(std::move(control));
  return *controls_.back();
}

void Window::Construct(const QString& className) {
  const QJsonObject description = Description(className);
  applySettings(description);
  BindEvents();
  AddMenuHandlers();
  std::vector<Control*> created;
  for (const QJsonValue& value : description.value("controls").toArray()) {
    const QJsonObject design = value.toObject();
    const QString name = design.value("name").toString();
    if (design.contains("index")) {
      auto& array = arrays_[name];
      if (!array) {
        array = std::make_unique<ControlArrayData>();
        array->owner_ = this;
        array->name_ = name;
        array->design_ = design;
      }
      Control& member = createControl(design, name, static_cast<int>(array->members_.size()));
      array->members_.push_back(&member);
      created.push_back(&member);
    } else {
      created.push_back(&createControl(design, name, -1));
    }
  }
  for (const auto& [name, binder] : binders_)
    if (!FindControl(name) && arrays_.find(name) == arrays_.end())
      throw NilObjectException(("binding for a missing control " + name).toStdString());
  constructed_ = true;
  for (Control* control : created)
    if (control->Open) control->Open();
  if (description.value("visible").toBool(true)) Show();
  if (beforeOpen()) beforeOpen()(*this);
  Event_Open();
}

void Window::contentResized(const QSize& oldSize, const QSize& newSize) {
  if (!oldSize.isValid() || oldSize == newSize) return;
  const int dw = newSize.width() - oldSize.width();
  const int dh = newSize.height() - oldSize.height();
  // Every control follows its anchors from where it stood before any moved: a pane moving first would
  // otherwise carry the controls on it twice.
  std::vector<QRect> before;
  before.reserve(controls_.size());
  for (const auto& control : controls_)
    before.emplace_back(control->Left(), control->Top(), control->Width(), control->Height());
  for (size_t k = 0; k < controls_.size(); ++k) {
    Control& c = *controls_[k];
    int left = before[k].x(), top = before[k].y(), width = before[k].width(), height = before[k].height();
    if (c.LockRight && c.LockLeft)
      width += dw;
    else if (c.LockRight)
      left += dw;
    if (c.LockBottom && c.LockTop)
      height += dh;
    else if (c.LockBottom)
      top += dh;
    if (left != c.Left() || top != c.Top() || width != c.Width() || height != c.Height()) {
      // Children follow their own anchors here, not their parent's move.
      std::vector<Control*> children = c.children_;
      c.children_.clear();
      c.SetBounds(left, top, width, height);
      c.children_ = std::move(children);
    }
  }
  if (!constructed_) return;
  inResize_ = true;
  Event_Resizing();
  resizeSettle_->start();
}

void Window::handleCloseRequest(bool& accept) {
  if (closed_) return;
  if (Event_CancelClose()) {
    accept = false;
    return;
  }
  closed_ = true;
  forget(this);
  if (modalLoop_) modalLoop_->quit();
  resizeSettle_->stop();
  Event_Close();
  Unregister();
  // A floating window leaves its host at once, so that the host's deletion never takes it along.
  if (floatParent_) {
    native_->hide();
    native_->setParent(nullptr);
  }
  deleteWhenIdle();
}

void Window::deleteWhenIdle() {
  if (busy_ > 0) {
    deletePending_ = true;
    return;
  }
  // Deleted once the event that closed it has been handled, unless a handler or a box that came up
  // meanwhile still runs: then the last of them to return deletes it.
  QTimer::singleShot(0, qApp, [this] {
    if (busy_ > 0)
      deletePending_ = true;
    else
      delete this;
  });
}

Window::BusyScope::BusyScope(Window& window) : window_(window) { ++window_.busy_; }

Window::BusyScope::~BusyScope() {
  if (--window_.busy_ == 0 && window_.deletePending_) {
    window_.deletePending_ = false;
    window_.deleteWhenIdle();
  }
}

Window::IgnoreInputScope::IgnoreInputScope(Window& window) : window_(window) {
  if (window_.ignoringInput_++ == 0) {
    window_.inputGate_ = new InputGate(window_.native_, window_.native_);
    qApp->installEventFilter(window_.inputGate_);
  }
}

Window::IgnoreInputScope::~IgnoreInputScope() {
  if (--window_.ignoringInput_ == 0) {
    delete window_.inputGate_;
    window_.inputGate_ = nullptr;
  }
}

Control& ControlArrayData::Member(int index) const {
  if (index < 0 || index >= Count()) throw OutOfBoundsException();
  return *members_[static_cast<size_t>(index)];
}

Control& ControlArrayData::AddMember() {
  Control& member = owner_->createControl(design_, name_, Count());
  members_.push_back(&member);
  if (member.Open) member.Open();
  return member;
}

Window* Window::FromWidget(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* native = dynamic_cast<NativeWindow*>(w)) return &native->Owner();
  return nullptr;
}
