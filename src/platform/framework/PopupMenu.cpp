/*
 * Wraps a QComboBox as a list of rows with at most one selected, where -1 means no selection. The
 * combo box holds the rows and the selection, and its index change signal raises Change, also when
 * code moves the selection through SetListIndex.
 */
#include "platform/framework/PopupMenu.h"

#include "platform/framework/Faults.h"

#include <QComboBox>
#include <QJsonArray>

namespace {
QComboBox* box(const Control& c) { return static_cast<QComboBox*>(c.Widget()); }
} // namespace

PopupMenu::PopupMenu(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  auto* widget = new QComboBox;
  QObject::connect(widget, &QComboBox::currentIndexChanged, widget, [this](int) {
    if (Change) Change();
  });
  AttachWidget(widget);
}

void PopupMenu::AddRow(const QString& text) {
  QComboBox* b = box(*this);
  // QComboBox selects the first row added to an empty box, moving the index from -1 to 0.
  const int selected = b->currentIndex();
  b->addItem(text);
  // Adding a row never selects it; a menu without a selection keeps none.
  if (b->currentIndex() != selected) b->setCurrentIndex(selected);
}

void PopupMenu::DeleteAllRows() { box(*this)->clear(); }
int PopupMenu::ListCount() const { return box(*this)->count(); }

QString PopupMenu::List(int row) const {
  if (row < 0 || row >= ListCount()) throw OutOfBoundsException();
  return box(*this)->itemText(row);
}

int PopupMenu::ListIndex() const { return box(*this)->currentIndex(); }

void PopupMenu::SetListIndex(int row) {
  if (row < -1 || row >= ListCount()) throw OutOfBoundsException();
  box(*this)->setCurrentIndex(row);
}

QString PopupMenu::Text() const { return ListIndex() < 0 ? QString() : box(*this)->currentText(); }

QStringList PopupMenu::DesignKeys() { return Control::DesignKeys() + QStringList{"rows", "listIndex"}; }

void PopupMenu::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  QComboBox* b = box(*this);
  // Loading a design must not raise Change; the blocker lasts until the end of the method.
  const QSignalBlocker quiet(b);
  b->clear();
  for (const QJsonValue& row : design.value("rows").toArray())
    b->addItem(row.toString());
  const int selected = design.value("listIndex").toInt(-1);
  // An index outside the rows gives no selection instead of an exception: with 3 rows, 3 becomes
  // -1.
  b->setCurrentIndex(selected >= 0 && selected < b->count() ? selected : -1);
}
