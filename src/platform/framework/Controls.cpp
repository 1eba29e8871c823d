/*
 * Implements the basic controls as wrappers around Qt widgets, with widget subclasses where events
 * must pass through the control's handlers first; ContextualMenu alone has no widget. An event
 * reaches the widget, which offers it to the handler the control holds, and a handler that returns
 * true keeps the event from going further. Two flags shared by the whole file tell handlers how
 * the last click and the current key were made. RegisterFrameworkControls makes the classes known
 * by name and must run before a window is built from descriptions that use them.
 */
#include "platform/framework/Controls.h"

#include "platform/framework/ColumnListBox.h"
#include "platform/framework/ControlFactory.h"
#include "platform/framework/DisclosureTriangle.h"
#include "platform/framework/FileTypes.h"
#include "platform/framework/GroupBox.h"
#include "platform/framework/HTTPSocket.h"
#include "platform/framework/Keyboard.h"
#include "platform/framework/MultiLineLabel.h"
#include "platform/framework/PopupMenu.h"
#include "platform/framework/ProgressBar.h"
#include "platform/framework/PushButton.h"
#include "platform/framework/RadioButton.h"
#include "platform/framework/Runtime.h"
#include "platform/framework/ScrollBar.h"
#include "platform/framework/Separator.h"
#include "platform/framework/Slider.h"
#include "platform/framework/Timer.h"
#include "platform/framework/Window.h"

#include <QCheckBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Written by presses on canvases, labels and lists, and read through
// Canvas::LastClickWasContextual. Presses in edit fields leave it as it was.
bool lastClickContextual = false;
// Set by dispatchKeyDown for the length of one KeyDown handler, so KeyDownWithCommand has a
// meaning only inside such a handler.
bool keyWithCommand = false;

Qt::Alignment designedAlignment(const QJsonObject& design) {
  const QString align = design.value("align").toString("left");
  // A word other than "center" or "right" gives left.
  Qt::Alignment h = align == "center" ? Qt::AlignHCenter : align == "right" ? Qt::AlignRight : Qt::AlignLeft;
  return h | Qt::AlignVCenter;
}

// The fallback serves a missing or empty text only; a text Qt cannot read as a colour gives an
// invalid QColor.
QColor designedColor(const QJsonObject& design, const char* key, const QColor& fallback) {
  const QString text = design.value(key).toString();
  return text.isEmpty() ? fallback : QColor(text);
}

class CanvasWidget : public QWidget {
public:
  // Without hover, the mouse coming or going causes no repaint of its own; enterEvent and
  // leaveEvent still arrive.
  explicit CanvasWidget(Canvas& owner) : owner_(owner) { setAttribute(Qt::WA_Hover, false); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Erasing shows what lies beneath (a movie under a mouse surface); a pane keeps its scrolled
    // pixels, so it paints all of itself.
    if (owner_.EraseBackground && testAttribute(Qt::WA_OpaquePaintEvent)) painter.fillRect(rect(), palette().window());
    // Drawn before the handler runs, so whatever Paint draws lies on top of the backdrop.
    if (owner_.Backdrop) painter.drawImage(0, 0, owner_.Backdrop->Image());
    if (owner_.Paint) {
      Graphics g(painter, width(), height());
      // Qt does not support exceptions that leave an event handler, so whatever Paint throws is
      // caught here.
      try {
        owner_.Paint(g);
        // One good paint arms the report again, so a fault that comes back later is told anew.
        faulted_ = false;
      } catch (...) {
        // A fault that lasts is reported once, not at every repaint.
        if (!faulted_) reportPaintFaultLater(std::current_exception(), "the Paint of " + objectName());
        faulted_ = true;
      }
    }
  }
  // A message box from inside a paint would paint again under it: what was painted stays, and the
  // fault is reported once the paint is over, once for all the faults that come before that.
  static void reportPaintFaultLater(std::exception_ptr fault, const QString& where) {
    static bool pending = false;
    if (pending) return;
    pending = true;
    // The captured exception_ptr keeps the exception alive after the catch block that took it has
    // ended.
    QMetaObject::invokeMethod(
        qApp,
        [fault, where] {
          // Cleared before the report, which may show a message and let painting go on: a fault
          // met meanwhile can then queue a report of its own.
          pending = false;
          try {
            std::rethrow_exception(fault);
          } catch (const std::exception& e) {
            Runtime::ReportUnhandledFault(e, where);
          } catch (...) {
            Runtime::ReportUnhandledFault(RuntimeException("unknown fault"), where);
          }
        },
        Qt::QueuedConnection);
  }
  void mousePressEvent(QMouseEvent* event) override {
    // Stored before MouseDown is called, so the handler can already ask about this very click.
    lastClickContextual = event->button() == Qt::RightButton ||
                          (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier));
    const QPoint p = event->position().toPoint();
    // MouseDown decides the whole gesture: only when it returns true do MouseDrag and MouseUp
    // follow.
    tracking_ = owner_.MouseDown && owner_.MouseDown(p.x(), p.y());
    // An ignored press goes on to the parent widget, for instance the pane this canvas sits on.
    if (!tracking_) event->ignore();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint p = event->position().toPoint();
    if (tracking_ && owner_.MouseDrag) owner_.MouseDrag(p.x(), p.y());
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const QPoint p = event->position().toPoint();
    if (tracking_ && owner_.MouseUp) owner_.MouseUp(p.x(), p.y());
    tracking_ = false;
  }
  void enterEvent(QEnterEvent*) override {
    if (owner_.MouseEnter) owner_.MouseEnter();
  }
  void leaveEvent(QEvent*) override {
    if (owner_.MouseExit) owner_.MouseExit();
  }

private:
  Canvas& owner_;
  bool tracking_ = false;
  bool faulted_ = false;
};

// A label that can shorten its text. Without eliding, QLabel's own text is what counts; with it,
// full_ holds the real text and QLabel only the part that fits. Callers therefore read through
// FullText.
class LabelWidget : public QLabel {
public:
  // Plain text keeps QLabel from reading a text with tags in it as markup.
  explicit LabelWidget(Label& owner) : owner_(owner) { setTextFormat(Qt::PlainText); }

  // Eliding, the label shows as much of the start and the end of its text as fits, the whole text
  // in its tooltip.
  void SetElideMode(Qt::TextElideMode mode) {
    elide_ = mode;
    showText();
  }
  void SetFullText(const QString& text) {
    // Recorded in both modes, so that eliding switched on later has the whole text to shorten.
    full_ = text;
    if (elide_ == Qt::ElideNone)
      setText(text);
    else
      showText();
  }
  QString FullText() const { return elide_ == Qt::ElideNone ? text() : full_; }

protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    // A new width changes how much fits, so the shown part is worked out again from full_ and not
    // from the shortened text.
    showText();
  }
  void changeEvent(QEvent* event) override {
    QLabel::changeEvent(event);
    // Another font gives the same characters another width.
    if (event->type() == QEvent::FontChange) showText();
  }
  void mousePressEvent(QMouseEvent* event) override {
    lastClickContextual = event->button() == Qt::RightButton ||
                          (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier));
    const QPoint p = event->position().toPoint();
    if (!(owner_.MouseDown && owner_.MouseDown(p.x(), p.y()))) event->ignore();
  }

private:
  void showText() {
    if (elide_ == Qt::ElideNone) return;
    const QString shown = fontMetrics().elidedText(full_, elide_, contentsRect().width());
    // Setting an unchanged text would only cost another layout. The tooltip is still updated
    // below, as the full text may have changed while its short form did not.
    if (shown != text()) setText(shown);
    // Escaped, so a name with markup in it shows as it is.
    setToolTip(shown == full_
                   ? QString()
                   : QStringLiteral("<p style='white-space:pre'>") + full_.toHtmlEscaped() + QStringLiteral("</p>"));
  }

  Label& owner_;
  Qt::TextElideMode elide_ = Qt::ElideNone;
  QString full_;
};

QString keyText(QKeyEvent* event) {
  // The keypad's Enter is a key of its own: some fields tell it from Return.
  if (event->key() == Qt::Key_Enter) return QString(QChar(3));
  return KeyEventText(event);
}

// Hands a key to a KeyDown handler with the state of Command (Ctrl here) known for that key.
bool dispatchKeyDown(const std::function<bool(const QString&)>& handler, QKeyEvent* event) {
  const QString key = keyText(event);
  // A key without text is not offered to the handler; false lets the widget treat it in its usual
  // way.
  if (key.isEmpty() || !handler) return false;
  keyWithCommand = event->modifiers() & Qt::ControlModifier;
  const bool swallowed = handler(key);
  keyWithCommand = false;
  return swallowed;
}

// Ignored, the key goes on to the field's window.
bool passOnToWindow(const EditField& field, QKeyEvent* event) {
  // Copy and Select All stay with the field even when it leaves its keys to the window, so its
  // text can still be taken by keyboard.
  if (!field.LeavesKeysToWindow() || event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll))
    return false;
  event->ignore();
  return true;
}

class EditWidget : public QLineEdit {
public:
  explicit EditWidget(EditField& owner) : owner_(owner) {}

protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Asked before the handler: a key left to the window must reach neither KeyDown nor the
    // field's text.
    if (passOnToWindow(owner_, event)) return;
    if (dispatchKeyDown(owner_.KeyDown, event)) return;
    QLineEdit::keyPressEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint p = event->position().toPoint();
    // The answer is remembered until the release, because the moves in between have to be treated
    // like the press.
    consumed_ = owner_.MouseDown && owner_.MouseDown(p.x(), p.y());
    if (!consumed_) QLineEdit::mousePressEvent(event);
  }
  // After a consumed press, the drag and release would move the selection made by the handler.
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!consumed_) QLineEdit::mouseMoveEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!consumed_) QLineEdit::mouseReleaseEvent(event);
    // Cleared only after the test above, so the release that ends a consumed press is still held
    // back.
    consumed_ = false;
  }

private:
  EditField& owner_;
  bool consumed_ = false;
};

// The several-line form of an edit field: Return makes a new line.
class EditAreaWidget : public QPlainTextEdit {
public:
  explicit EditAreaWidget(EditField& owner) : owner_(owner) {}

protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (passOnToWindow(owner_, event)) return;
    const QString key = keyText(event);
    // A key the handler takes is not typed; otherwise the text area handles it, Return included.
    if (!key.isEmpty() && owner_.KeyDown && owner_.KeyDown(key)) return;
    QPlainTextEdit::keyPressEvent(event);
  }

private:
  EditField& owner_;
};

// Holds the function that answers in place of the desktop's menu. It is empty until SetChooser is
// called, and all contextual menus share it.
std::function<QString(const QStringList&)>& menuChooser() {
  static std::function<QString(const QStringList&)> chooser;
  return chooser;
}
} // namespace

// ListWidget is a friend of ListBox, so it lives outside the anonymous namespace.
class ListWidget : public QListWidget {
public:
  explicit ListWidget(ListBox& owner) : owner_(owner) {
    // Counts every change of the rows, so a press can tell that its handler rebuilt them (a new row
    // may even reuse the old one's address).
    const auto changed = [this] { ++rowChanges_; };
    // Listening to the model catches rows added, removed or cleared, whichever call caused it.
    connect(model(), &QAbstractItemModel::rowsInserted, this, changed);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model(), &QAbstractItemModel::modelReset, this, changed);
  }
  // The base class clears its rows after this part is gone: no count may run then.
  ~ListWidget() override { disconnect(model(), nullptr, this, nullptr); }

protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (dispatchKeyDown(owner_.KeyDown, event)) return;
    // The selection is compared across the key, so Change is raised only when the key really moved
    // it, and not by an arrow key at the end of the list.
    const int before = owner_.ListIndex();
    QListWidget::keyPressEvent(event);
    if (owner_.ListIndex() != before && owner_.Change) owner_.Change();
  }
  void mousePressEvent(QMouseEvent* event) override {
    lastClickContextual = event->button() == Qt::RightButton;
    const QPoint p = event->position().toPoint();
    // A press taken here goes no further: there is no CellClick, and the selection stays.
    if (owner_.MouseDown && owner_.MouseDown(p.x(), p.y())) return;
    // Below the last row this is -1; CellClick is skipped and the press goes straight to the base
    // class.
    const int row = indexAt(p).row();
    if (row >= 0 && owner_.CellClick) {
      // CellClick gets a position within the cell. In an unscrolled list of 15-pixel rows starting
      // at 0, a press at y 37 is in row 2, whose top is 30, so the handler gets 7.
      const QRect cell = visualRect(indexAt(p));
      // Read before the handler runs; a count that differs afterwards means the row under the
      // mouse may be another one.
      const int changesBefore = rowChanges_;
      if (owner_.CellClick(row, 0, p.x() - cell.x(), p.y() - cell.y())) return;
      // The handler rebuilt the rows: the press would select a row the user never clicked.
      if (rowChanges_ != changesBefore) return;
    }
    QListWidget::mousePressEvent(event);
  }
  // The list takes dropped files only: Qt's own handling would insert copies of dragged rows.
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (!owner_.dropType_.isEmpty() && event->mimeData()->hasUrls())
      event->acceptProposedAction();
    else
      event->ignore();
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    // Qt asks again as the drag moves, so the answer given on entering is repeated here.
    if (!owner_.dropType_.isEmpty() && event->mimeData()->hasUrls())
      event->acceptProposedAction();
    else
      event->ignore();
  }
  void dropEvent(QDropEvent* event) override {
    // Find gives null for a list that has no known drop type, and the drop is then refused.
    const FileType* type = FileTypes::Find(owner_.dropType_);
    if (!type || !event->mimeData()->hasUrls()) return event->ignore();
    std::vector<FolderItem> items;
    // Remote addresses and files of another type are left out without a word. Of three files with
    // one accepted, DropObject gets a list of one.
    for (const QUrl& url : event->mimeData()->urls())
      if (url.isLocalFile() && type->Accepts(FolderItem(url.toLocalFile()))) items.emplace_back(url.toLocalFile());
    event->acceptProposedAction();
    // The handler never sees an empty list.
    if (!items.empty() && owner_.DropObject) owner_.DropObject(items);
  }

private:
  ListBox& owner_;
  int rowChanges_ = 0;
};

Canvas::Canvas(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  // The widget refers back to this control and cannot outlive it, since ~Control deletes the
  // widget.
  AttachWidget(new CanvasWidget(*this));
}

bool Canvas::LastClickWasContextual() { return lastClickContextual; }

void Canvas::SetHelpTag(const QString& text) {
  // Kept as given, because the tooltip below holds an escaped form of it.
  helpTag_ = text;
  if (text.isEmpty()) return Widget()->setToolTip(QString());
  // Escaped, so a name with markup in it shows as typed.
  QString shown = text.toHtmlEscaped();
  // A carriage return starts a new line. This must follow the escaping, which would otherwise turn
  // the inserted <br> into visible text.
  shown.replace(QChar(13), QStringLiteral("<br>"));
  Widget()->setToolTip(QStringLiteral("<p style='white-space:pre'>") + shown + QStringLiteral("</p>"));
}

bool KeyDownWithCommand() { return keyWithCommand; }

void Canvas::Scroll(int dx, int dy) {
  // Moves the pixels already painted, together with child widgets, and leaves Qt to repaint the
  // uncovered strip. With dy -10 the picture goes up and the lowest 10 pixels are painted anew.
  if (dx != 0 || dy != 0) Widget()->scroll(dx, dy);
}

QStringList Canvas::DesignKeys() { return Control::DesignKeys() + QStringList{"eraseBackground", "pane"}; }

void Canvas::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  EraseBackground = design.value("eraseBackground").toBool(true);
  // This flag belongs to Canvas; Control has a private pointer of the same name, which is
  // something else.
  pane_ = design.value("pane").toBool(false);
  // Scrolled pixels are kept, so the pane paints all of itself.
  if (pane_) Widget()->setAttribute(Qt::WA_OpaquePaintEvent, EraseBackground);
}

Label::Label(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  AttachWidget(new LabelWidget(*this));
}

QString Label::Text() const { return static_cast<LabelWidget*>(Widget())->FullText(); }
void Label::SetText(const QString& text) { static_cast<LabelWidget*>(Widget())->SetFullText(text); }
QColor Label::TextColor() const { return Widget()->palette().color(QPalette::WindowText); }
void Label::SetTextColor(const QColor& color) {
  // Changes one role in a copy of the palette, so the label's other colours stay as they are.
  QPalette palette = Widget()->palette();
  palette.setColor(QPalette::WindowText, color);
  Widget()->setPalette(palette);
}

QStringList Label::DesignKeys() { return Control::DesignKeys() + QStringList{"align", "elide", "text", "textColor"}; }

void Label::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  auto* label = static_cast<QLabel*>(Widget());
  label->setAlignment(designedAlignment(design));
  const QString elide = design.value("elide").toString();
  // The mode is set before the text, so SetText below fits the new text at once. A value other
  // than "middle" means no eliding.
  static_cast<LabelWidget*>(label)->SetElideMode(elide == "middle" ? Qt::ElideMiddle : Qt::ElideNone);
  SetText(design.value("text").toString());
  SetTextColor(designedColor(design, "textColor", Qt::black));
}

EditField::EditField(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  auto* edit = new EditWidget(*this);
  AttachWidget(edit);
  // With the widget as context, the connection ends when the widget is deleted, as
  // applyMultiLineDesign does. TextChange is looked up at each signal, so it may be assigned
  // later.
  QObject::connect(edit, &QLineEdit::textChanged, edit, [this] {
    if (TextChange) TextChange();
  });
}

QString EditField::Text() const {
  // The widget may be of either form, depending on the design, and the cast finds out which. A
  // null result means the single-line one.
  if (auto* area = qobject_cast<QPlainTextEdit*>(Widget())) return area->toPlainText();
  return static_cast<QLineEdit*>(Widget())->text();
}
void EditField::SetText(const QString& text) {
  if (auto* area = qobject_cast<QPlainTextEdit*>(Widget())) return area->setPlainText(text);
  static_cast<QLineEdit*>(Widget())->setText(text);
}
void EditField::SelectAll() {
  if (auto* area = qobject_cast<QPlainTextEdit*>(Widget())) return area->selectAll();
  static_cast<QLineEdit*>(Widget())->selectAll();
}

// Turns the field into its several-line form by replacing the line edit made in the constructor.
// Any pointer to the old widget is dead after this.
void EditField::applyMultiLineDesign(const QJsonObject& design) {
  delete Widget();
  auto* area = new EditAreaWidget(*this);
  AttachWidget(area);
  QObject::connect(area, &QPlainTextEdit::textChanged, area, [this] {
    if (TextChange) TextChange();
  });
  // Called only once the new widget is attached, since it puts geometry, font and flags on
  // whatever widget the control has at that moment.
  Control::ApplyDesign(design);
  area->setFrameShape(design.value("border").toBool(true) ? QFrame::StyledPanel : QFrame::NoFrame);
  area->setReadOnly(design.value("readOnly").toBool(false));
  // The bar is either always there or never, so the room for text does not change as the text
  // grows.
  area->setVerticalScrollBarPolicy(design.value("scrollBar").toBool(false) ? Qt::ScrollBarAlwaysOn
                                                                           : Qt::ScrollBarAlwaysOff);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setPlainText(design.value("text").toString());
  QPalette palette = area->palette();
  palette.setColor(QPalette::Text, designedColor(design, "textColor", Qt::black));
  palette.setColor(QPalette::Base, designedColor(design, "backColor", Qt::white));
  area->setPalette(palette);
}

int EditField::SelStart() const {
  const auto* edit = static_cast<QLineEdit*>(Widget());
  // Without a selection the cursor is the start, which lets SetSelLength begin where SetSelStart
  // left it.
  return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

// Moving the cursor drops any selection, so the start is set before the length: SetSelStart(3) and
// then SetSelLength(4) selects positions 3 to 6.
void EditField::SetSelStart(int start) { static_cast<QLineEdit*>(Widget())->setCursorPosition(start); }

int EditField::SelLength() const { return static_cast<QLineEdit*>(Widget())->selectionLength(); }

void EditField::SetSelLength(int length) {
  // Taken before the selection changes. A length of 0 or less puts the cursor back at this start
  // with nothing selected, even where the cursor stood at the selection's end.
  const int start = SelStart();
  auto* edit = static_cast<QLineEdit*>(Widget());
  if (length > 0)
    edit->setSelection(start, length);
  else
    edit->setCursorPosition(start);
}

void EditField::SetFocus() { Widget()->setFocus(Qt::OtherFocusReason); }

void EditField::LeaveKeysToWindow() {
  leaveKeysToWindow_ = true;
  // A click still gives the field the focus, for selecting and copying, but Tab passes it by.
  // Nothing here reverses the setting.
  Widget()->setFocusPolicy(Qt::ClickFocus);
}

// Asks which widget holds the focus within its window, so the answer can be true while another
// window is active.
bool EditField::HasFocus() const { return Widget()->window()->focusWidget() == Widget(); }

QStringList EditField::DesignKeys() {
  return Control::DesignKeys() + QStringList{"multiLine", "maxLength", "align",     "border",   "readOnly",
                                             "scrollBar", "text",      "textColor", "backColor"};
}

void EditField::ApplyDesign(const QJsonObject& design) {
  // Decided before anything is applied, because the several-line form gets a new widget and runs
  // the base class's ApplyDesign itself.
  if (design.value("multiLine").toBool(false)) return applyMultiLineDesign(design);
  Control::ApplyDesign(design);
  auto* edit = static_cast<QLineEdit*>(Widget());
  // The limit is in place before the text, so a longer designed text is cut to it. A value of 0 or
  // less leaves QLineEdit's own limit.
  if (const int limit = design.value("maxLength").toInt(0); limit > 0) edit->setMaxLength(limit);
  edit->setAlignment(designedAlignment(design));
  edit->setFrame(design.value("border").toBool(true));
  edit->setReadOnly(design.value("readOnly").toBool(false));
  edit->setText(design.value("text").toString());
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Text, designedColor(design, "textColor", Qt::black));
  palette.setColor(QPalette::Base, designedColor(design, "backColor", Qt::white));
  edit->setPalette(palette);
}

CheckBox::CheckBox(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  auto* box = new QCheckBox;
  AttachWidget(box);
  // toggled also comes when the program changes the value, so SetValue raises Action if the value
  // really changes; setting the same value again raises nothing.
  QObject::connect(box, &QCheckBox::toggled, box, [this] {
    if (Action) Action();
  });
}

bool CheckBox::Value() const { return static_cast<QCheckBox*>(Widget())->isChecked(); }
void CheckBox::SetValue(bool value) { static_cast<QCheckBox*>(Widget())->setChecked(value); }
QString CheckBox::Caption() const { return static_cast<QCheckBox*>(Widget())->text(); }
void CheckBox::SetCaption(const QString& caption) {
  static_cast<QCheckBox*>(Widget())->setText(caption);
  // Comes after the text, as the width the widget asks for depends on it.
  WidenToFit();
}

QStringList CheckBox::DesignKeys() { return Control::DesignKeys() + QStringList{"text", "value"}; }

void CheckBox::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  auto* box = static_cast<QCheckBox*>(Widget());
  box->setText(design.value("text").toString());
  // Must follow Control::ApplyDesign, which sets the designed width that may be too narrow.
  WidenToFit();
  // The designed value is set before any handler is bound, so it raises no Action.
  const QSignalBlocker quiet(box);
  box->setChecked(design.value("value").toBool(false));
}

BevelButton::BevelButton(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  auto* button = new QPushButton;
  AttachWidget(button);
  // clicked comes from a press of the button and not from a change of caption, so SetCaption
  // raises no Action.
  QObject::connect(button, &QPushButton::clicked, button, [this] {
    if (Action) Action();
  });
}

QString BevelButton::Caption() const { return static_cast<QPushButton*>(Widget())->text(); }
void BevelButton::SetCaption(const QString& caption) { static_cast<QPushButton*>(Widget())->setText(caption); }

QStringList BevelButton::DesignKeys() {
  // align is kept from the design: a bevel button's caption is always centred.
  return Control::DesignKeys() + QStringList{"text", "align"};
}

void BevelButton::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  static_cast<QPushButton*>(Widget())->setText(design.value("text").toString());
}

ListBox::ListBox(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  auto* list = new ListWidget(*this);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Lets Qt measure the rows as if they were alike, which relies on AddRow giving them one height
  // from the design.
  list->setUniformItemSizes(true);
  AttachWidget(list);
}

QListWidget* ListBox::List() const { return static_cast<QListWidget*>(Widget()); }

void ListBox::AddRow(const QString& text) {
  auto* item = new QListWidgetItem(text);
  // The height comes from the stored design, so a row added before ApplyDesign gets 15. The width
  // of 0 asks for no room of its own.
  item->setSizeHint(QSize(0, Design().value("rowHeight").toInt(15)));
  List()->addItem(item);
}

void ListBox::DeleteAllRows() { List()->clear(); }
int ListBox::ListCount() const { return List()->count(); }

int ListBox::ListIndex() const {
  // Asks for the selection and not for the current row, since a list can have a current row that
  // is not selected.
  const auto selected = List()->selectedItems();
  return selected.isEmpty() ? -1 : List()->row(selected.first());
}

void ListBox::SetListIndex(int row) {
  if (row < 0) {
    // The current row may stay where it was, yet ListIndex gives -1 because it looks at the
    // selection alone.
    List()->clearSelection();
    return;
  }
  if (row >= ListCount()) throw OutOfBoundsException();
  // In single selection mode, making a row current also selects it and deselects the one before.
  List()->setCurrentRow(row);
}

bool ListBox::Selected(int row) const {
  if (row < 0 || row >= ListCount()) throw OutOfBoundsException();
  return List()->item(row)->isSelected();
}

void ListBox::SetSelected(int row, bool selected) {
  if (row < 0 || row >= ListCount()) throw OutOfBoundsException();
  List()->item(row)->setSelected(selected);
}

QString ListBox::Cell(int row, int column) const {
  // The column is there for the same form of call as in ColumnListBox, and only 0 is valid.
  if (row < 0 || row >= ListCount() || column != 0) throw OutOfBoundsException();
  return List()->item(row)->text();
}

void ListBox::SetCell(int row, int column, const QString& text) {
  if (row < 0 || row >= ListCount() || column != 0) throw OutOfBoundsException();
  List()->item(row)->setText(text);
}

void ListBox::SetRowPicture(int row, const PictureRef& picture) {
  if (row < 0 || row >= ListCount()) throw OutOfBoundsException();
  // A null picture takes the row's icon away.
  List()->item(row)->setIcon(picture ? QIcon(QPixmap::fromImage(picture->Image())) : QIcon());
}

void ListBox::AcceptFileDrop(const QString& fileTypeName) {
  // An unknown type fails here, at set-up, instead of leaving a list that refuses whatever is
  // dropped on it.
  if (!FileTypes::Find(fileTypeName)) throw NilObjectException(("no file type " + fileTypeName).toStdString());
  dropType_ = fileTypeName;
  List()->setAcceptDrops(true);
  // In a scrolling widget the drag events arrive at the viewport, so it has to accept drops as
  // well.
  List()->viewport()->setAcceptDrops(true);
}

QStringList ListBox::DesignKeys() {
  // columns is kept from the design: a list box has its one column (ColumnListBox has more).
  return Control::DesignKeys() + QStringList{"border", "dragRows", "rowHeight", "columns"};
}

void ListBox::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  List()->setFrameShape(design.value("border").toBool(true) ? QFrame::StyledPanel : QFrame::NoFrame);
  // This governs dragging rows out of the list; taking files in is switched on separately by
  // AcceptFileDrop.
  List()->setDragEnabled(design.value("dragRows").toBool(false));
}

QStringList ContextualMenu::DesignKeys() {
  // Kept from the design: the menu is always the desktop's own.
  return Control::DesignKeys() + QStringList{"UseMacCMM"};
}

// No widget is attached, so the base class keeps only the recorded bounds and flags.
ContextualMenu::ContextualMenu(Window& owner, const QString& name, int index) : Control(owner, name, index) {}

void ContextualMenu::DeleteAllRows() { rows_.clear(); }
void ContextualMenu::AddRow(const QString& text) { rows_.append(text); }
// The separator is an ordinary row holding "-", so AddRow with that text makes one too.
void ContextualMenu::AddSeparator() { rows_.append(QStringLiteral("-")); }

void ContextualMenu::SetChooser(std::function<QString(const QStringList&)> chooser) {
  // The chooser serves every later Choose, whichever menu calls it; an empty function brings the
  // desktop's menu back.
  menuChooser() = std::move(chooser);
}

QString ContextualMenu::Popup() {
  const QString chosen = Choose(rows_, Owner().Native());
  // The empty row is a choice too; only a dismissed menu raises nothing.
  if (!chosen.isNull() && Action) Action(chosen);
  return chosen;
}

QString ContextualMenu::Choose(const QStringList& rows, QWidget* parent) {
  // A null string means dismissed and stays so unless a row is picked. An empty but non-null one
  // is a real choice.
  QString chosen;
  if (menuChooser()) {
    // The chooser gets the rows as they were added, separators included, and must itself return a
    // null string for a dismissed menu.
    chosen = menuChooser()(rows);
  } else {
    QMenu menu(parent);
    for (const QString& row : rows) {
      if (row == "-") {
        menu.addSeparator();
        continue;
      }
      QString shown = row;
      // Single ampersands go, while doubled ones are set aside first so that they survive. "Copy
      // && &Paste" becomes "Copy && Paste", which Qt shows as "Copy & Paste".
      shown.replace("&&", "\x01").replace("&", "").replace("\x01", "&&");
      // The row travels along unchanged, so the caller gets back the text it added and not the one
      // shown.
      menu.addAction(shown)->setData(row);
    }
    // exec waits until the menu closes and gives null when it is dismissed. The text is copied
    // while the menu, which owns the action, still exists.
    if (QAction* action = menu.exec(QCursor::pos())) {
      chosen = action->data().toString();
      // The empty row's text must not read as a dismissed menu.
      if (chosen.isNull()) chosen = QStringLiteral("");
    }
  }
  return chosen;
}

void RegisterFrameworkControls() {
  // The strings are the class names that descriptions use, so they have to stay as they are even
  // if a C++ class is renamed.
  RegisterControlClass<Canvas>("Canvas");
  RegisterControlClass<Label>("Label");
  RegisterControlClass<EditField>("EditField");
  RegisterControlClass<CheckBox>("CheckBox");
  RegisterControlClass<BevelButton>("BevelButton");
  RegisterControlClass<ListBox>("ListBox");
  RegisterControlClass<ContextualMenu>("ContextualMenu");
  RegisterControlClass<HTTPSocket>("HTTPSocket");
  RegisterControlClass<ProgressBar>("ProgressBar");
  RegisterControlClass<PushButton>("PushButton");
  RegisterControlClass<DisclosureTriangle>("DisclosureTriangle");
  RegisterControlClass<MultiLineLabel>("MultiLineLabel");
  RegisterControlClass<GroupBox>("GroupBox");
  RegisterControlClass<RadioButton>("RadioButton");
  RegisterControlClass<Timer>("Timer");
  RegisterControlClass<Slider>("Slider");
  RegisterControlClass<ColumnListBox>("ColumnListBox");
  RegisterControlClass<ScrollBar>("ScrollBar");
  RegisterControlClass<Separator>("Separator");
  RegisterControlClass<PopupMenu>("PopupMenu");
}
