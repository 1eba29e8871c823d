#include "platform/framework/Controls.h"

#include "platform/framework/ControlFactory.h"
#include "platform/framework/DisclosureTriangle.h"
#include "platform/framework/FileTypes.h"
#include "platform/framework/HTTPSocket.h"
#include "platform/framework/MultiLineLabel.h"
#include "platform/framework/PopupMenu.h"
#include "platform/framework/ProgressBar.h"
#include "platform/framework/PushButton.h"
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
#include <QPushButton>

namespace {
bool lastClickContextual = false;

Qt::Alignment designedAlignment(const QJsonObject& design) {
  const QString align = design.value("align").toString("left");
  Qt::Alignment h = align == "center" ? Qt::AlignHCenter : align == "right" ? Qt::AlignRight : Qt::AlignLeft;
  return h | Qt::AlignVCenter;
}

QColor designedColor(const QJsonObject& design, const char* key, const QColor& fallback) {
  const QString text = design.value(key).toString();
  return text.isEmpty() ? fallback : QColor(text);
}

class CanvasWidget : public QWidget {
public:
  explicit CanvasWidget(Canvas& owner) : owner_(owner) { setAttribute(Qt::WA_Hover, false); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (owner_.EraseBackground) painter.fillRect(rect(), palette().window());
    if (owner_.Backdrop) painter.drawImage(0, 0, owner_.Backdrop->Image());
    if (owner_.Paint) {
      Graphics g(painter, width(), height());
      owner_.Paint(g);
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    lastClickContextual = event->button() == Qt::RightButton ||
                          (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier));
    const QPoint p = event->position().toPoint();
    tracking_ = owner_.MouseDown && owner_.MouseDown(p.x(), p.y());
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
};

class LabelWidget : public QLabel {
public:
  explicit LabelWidget(Label& owner) : owner_(owner) { setTextFormat(Qt::PlainText); }

protected:
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint p = event->position().toPoint();
    if (!(owner_.MouseDown && owner_.MouseDown(p.x(), p.y()))) event->ignore();
  }

private:
  Label& owner_;
};

QString keyText(QKeyEvent* event) {
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter: return QString(QChar(13));
  case Qt::Key_Backspace: return QString(QChar(8));
  case Qt::Key_Delete: return QString(QChar(127));
  case Qt::Key_Escape: return QString(QChar(27));
  case Qt::Key_Tab: return QString(QChar(9));
  case Qt::Key_Left: return QString(QChar(28));
  case Qt::Key_Right: return QString(QChar(29));
  case Qt::Key_Up: return QString(QChar(30));
  case Qt::Key_Down: return QString(QChar(31));
  default: return event->text();
  }
}

class EditWidget : public QLineEdit {
public:
  explicit EditWidget(EditField& owner) : owner_(owner) {}

protected:
  void keyPressEvent(QKeyEvent* event) override {
    const QString key = keyText(event);
    if (!key.isEmpty() && owner_.KeyDown && owner_.KeyDown(key)) return;
    QLineEdit::keyPressEvent(event);
  }

private:
  EditField& owner_;
};

std::function<QString(const QStringList&)>& menuChooser() {
  static std::function<QString(const QStringList&)> chooser;
  return chooser;
}
} // namespace

// ListWidget is a friend of ListBox, so it lives outside the anonymous namespace.
class ListWidget : public QListWidget {
public:
  explicit ListWidget(ListBox& owner) : owner_(owner) {}

protected:
  void keyPressEvent(QKeyEvent* event) override {
    const QString key = keyText(event);
    if (!key.isEmpty() && owner_.KeyDown && owner_.KeyDown(key)) return;
    QListWidget::keyPressEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    lastClickContextual = event->button() == Qt::RightButton;
    const QPoint p = event->position().toPoint();
    if (owner_.MouseDown && owner_.MouseDown(p.x(), p.y())) return;
    const int row = indexAt(p).row();
    if (row >= 0 && owner_.CellClick) {
      const QRect cell = visualRect(indexAt(p));
      if (owner_.CellClick(row, 0, p.x() - cell.x(), p.y() - cell.y())) return;
    }
    QListWidget::mousePressEvent(event);
  }
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (!owner_.dropType_.isEmpty() && event->mimeData()->hasUrls())
      event->acceptProposedAction();
    else
      QListWidget::dragEnterEvent(event);
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (!owner_.dropType_.isEmpty() && event->mimeData()->hasUrls())
      event->acceptProposedAction();
    else
      QListWidget::dragMoveEvent(event);
  }
  void dropEvent(QDropEvent* event) override {
    const FileType* type = FileTypes::Find(owner_.dropType_);
    if (!type || !event->mimeData()->hasUrls()) return QListWidget::dropEvent(event);
    std::vector<FolderItem> items;
    for (const QUrl& url : event->mimeData()->urls())
      if (url.isLocalFile() && type->Accepts(FolderItem(url.toLocalFile()))) items.emplace_back(url.toLocalFile());
    event->acceptProposedAction();
    if (!items.empty() && owner_.DropObject) owner_.DropObject(items);
  }

private:
  ListBox& owner_;
};

Canvas::Canvas(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  AttachWidget(new CanvasWidget(*this));
}

bool Canvas::LastClickWasContextual() { return lastClickContextual; }

void Canvas::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  EraseBackground = design.value("eraseBackground").toBool(true);
}

Label::Label(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  AttachWidget(new LabelWidget(*this));
}

QString Label::Text() const { return static_cast<QLabel*>(Widget())->text(); }
void Label::SetText(const QString& text) { static_cast<QLabel*>(Widget())->setText(text); }
QColor Label::TextColor() const { return Widget()->palette().color(QPalette::WindowText); }
void Label::SetTextColor(const QColor& color) {
  QPalette palette = Widget()->palette();
  palette.setColor(QPalette::WindowText, color);
  Widget()->setPalette(palette);
}

void Label::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  auto* label = static_cast<QLabel*>(Widget());
  label->setAlignment(designedAlignment(design));
  label->setText(design.value("text").toString());
  SetTextColor(designedColor(design, "textColor", Qt::black));
}

EditField::EditField(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  auto* edit = new EditWidget(*this);
  AttachWidget(edit);
  QObject::connect(edit, &QLineEdit::textChanged, edit, [this] {
    if (TextChange) TextChange();
  });
}

QString EditField::Text() const { return static_cast<QLineEdit*>(Widget())->text(); }
void EditField::SetText(const QString& text) { static_cast<QLineEdit*>(Widget())->setText(text); }
void EditField::SelectAll() { static_cast<QLineEdit*>(Widget())->selectAll(); }

void EditField::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  auto* edit = static_cast<QLineEdit*>(Widget());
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
  QObject::connect(box, &QCheckBox::toggled, box, [this] {
    if (Action) Action();
  });
}

bool CheckBox::Value() const { return static_cast<QCheckBox*>(Widget())->isChecked(); }
void CheckBox::SetValue(bool value) { static_cast<QCheckBox*>(Widget())->setChecked(value); }
QString CheckBox::Caption() const { return static_cast<QCheckBox*>(Widget())->text(); }
void CheckBox::SetCaption(const QString& caption) { static_cast<QCheckBox*>(Widget())->setText(caption); }

void CheckBox::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  auto* box = static_cast<QCheckBox*>(Widget());
  box->setText(design.value("text").toString());
  // The designed value is set before any handler is bound, so it raises no Action.
  const QSignalBlocker quiet(box);
  box->setChecked(design.value("value").toBool(false));
}

BevelButton::BevelButton(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  auto* button = new QPushButton;
  AttachWidget(button);
  QObject::connect(button, &QPushButton::clicked, button, [this] {
    if (Action) Action();
  });
}

QString BevelButton::Caption() const { return static_cast<QPushButton*>(Widget())->text(); }
void BevelButton::SetCaption(const QString& caption) { static_cast<QPushButton*>(Widget())->setText(caption); }

void BevelButton::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  static_cast<QPushButton*>(Widget())->setText(design.value("text").toString());
}

ListBox::ListBox(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  auto* list = new ListWidget(*this);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list->setUniformItemSizes(true);
  AttachWidget(list);
}

QListWidget* ListBox::List() const { return static_cast<QListWidget*>(Widget()); }

void ListBox::AddRow(const QString& text) {
  auto* item = new QListWidgetItem(text);
  item->setSizeHint(QSize(0, Design().value("rowHeight").toInt(15)));
  List()->addItem(item);
}

void ListBox::RemoveRow(int row) {
  if (row < 0 || row >= ListCount()) throw OutOfBoundsException();
  delete List()->takeItem(row);
}

void ListBox::DeleteAllRows() { List()->clear(); }
int ListBox::ListCount() const { return List()->count(); }

int ListBox::ListIndex() const {
  const auto selected = List()->selectedItems();
  return selected.isEmpty() ? -1 : List()->row(selected.first());
}

void ListBox::SetListIndex(int row) {
  if (row < 0) {
    List()->clearSelection();
    return;
  }
  if (row >= ListCount()) throw OutOfBoundsException();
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
  if (row < 0 || row >= ListCount() || column != 0) throw OutOfBoundsException();
  return List()->item(row)->text();
}

void ListBox::SetCell(int row, int column, const QString& text) {
  if (row < 0 || row >= ListCount() || column != 0) throw OutOfBoundsException();
  List()->item(row)->setText(text);
}

void ListBox::SetRowPicture(int row, const PictureRef& picture) {
  if (row < 0 || row >= ListCount()) throw OutOfBoundsException();
  List()->item(row)->setIcon(picture ? QIcon(QPixmap::fromImage(picture->Image())) : QIcon());
}

void ListBox::AcceptFileDrop(const QString& fileTypeName) {
  if (!FileTypes::Find(fileTypeName)) throw NilObjectException(("no file type " + fileTypeName).toStdString());
  dropType_ = fileTypeName;
  List()->setAcceptDrops(true);
  List()->viewport()->setAcceptDrops(true);
}

void ListBox::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  List()->setFrameShape(design.value("border").toBool(true) ? QFrame::StyledPanel : QFrame::NoFrame);
  List()->setDragEnabled(design.value("dragRows").toBool(false));
}

ContextualMenu::ContextualMenu(Window& owner, const QString& name, int index) : Control(owner, name, index) {}

void ContextualMenu::DeleteAllRows() { rows_.clear(); }
void ContextualMenu::AddRow(const QString& text) { rows_.append(text); }
void ContextualMenu::AddSeparator() { rows_.append(QStringLiteral("-")); }

void ContextualMenu::SetChooser(std::function<QString(const QStringList&)> chooser) {
  menuChooser() = std::move(chooser);
}

QString ContextualMenu::Popup() {
  QString chosen;
  if (menuChooser()) {
    chosen = menuChooser()(rows_);
  } else {
    QMenu menu(Owner().Native());
    for (const QString& row : rows_) {
      if (row == "-") {
        menu.addSeparator();
        continue;
      }
      QString shown = row;
      shown.replace("&&", "\x01").replace("&", "").replace("\x01", "&&");
      menu.addAction(shown)->setData(row);
    }
    if (QAction* action = menu.exec(QCursor::pos())) chosen = action->data().toString();
  }
  if (!chosen.isEmpty() && Action) Action(chosen);
  return chosen;
}

void RegisterFrameworkControls() {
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
  RegisterControlClass<PopupMenu>("PopupMenu");
}
