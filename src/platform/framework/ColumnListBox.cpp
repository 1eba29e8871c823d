/*
 * Shows rows of text in several columns by putting a flat QTreeWidget behind the Control
 * interface. The constructor makes and attaches the tree, ApplyDesign then gives it columns,
 * headings and widths, and rows are added and addressed by zero-based position after that. Rows
 * and columns are stored nowhere but in the tree, so the getters ask the widget itself. Row and
 * column numbers are checked before they reach Qt, and a bad one raises OutOfBoundsException.
 */
#include "platform/framework/ColumnListBox.h"

#include "platform/framework/Faults.h"

#include <QHeaderView>
#include <QTreeWidget>

ColumnListBox::ColumnListBox(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  auto* tree = new QTreeWidget;
  tree->setRootIsDecorated(false);
  tree->setItemsExpandable(false);
  tree->setUniformRowHeights(true);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tree->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The last column keeps its designed width instead of filling the rest of the view.
  tree->header()->setStretchLastSection(false);
  AttachWidget(tree);
}

// The cast is unchecked and holds because the constructor attaches a QTreeWidget, which nothing
// here replaces.
QTreeWidget* ColumnListBox::Tree() const { return static_cast<QTreeWidget*>(Widget()); }

int ColumnListBox::ColumnCount() const { return Tree()->columnCount(); }

void ColumnListBox::checkColumn(int column) const {
  if (column < 0 || column >= ColumnCount()) throw OutOfBoundsException();
}

void ColumnListBox::AddRow(const QString& text) {
  // Built with the tree as its parent, the item becomes the last top-level row and belongs to the
  // tree.
  auto* item = new QTreeWidgetItem(Tree());
  item->setText(0, text);
  item->setFont(0, Tree()->font());
}

void ColumnListBox::DeleteAllRows() { Tree()->clear(); }
int ColumnListBox::ListCount() const { return Tree()->topLevelItemCount(); }

int ColumnListBox::ListIndex() const {
  const auto selected = Tree()->selectedItems();
  return selected.isEmpty() ? -1 : Tree()->indexOfTopLevelItem(selected.first());
}

QString ColumnListBox::Cell(int row, int column) const {
  // topLevelItem gives null outside the range, so the row is checked before the result is used.
  if (row < 0 || row >= ListCount()) throw OutOfBoundsException();
  checkColumn(column);
  return Tree()->topLevelItem(row)->text(column);
}

void ColumnListBox::SetCell(int row, int column, const QString& text) {
  if (row < 0 || row >= ListCount()) throw OutOfBoundsException();
  checkColumn(column);
  Tree()->topLevelItem(row)->setText(column, text);
}

QString ColumnListBox::Heading(int column) const {
  checkColumn(column);
  return Tree()->headerItem()->text(column);
}

bool ColumnListBox::HasHeading() const { return !Tree()->isHeaderHidden(); }

int ColumnListBox::ColumnWidth(int column) const {
  checkColumn(column);
  return Tree()->columnWidth(column);
}

QStringList ColumnListBox::DesignKeys() {
  return Control::DesignKeys() +
         QStringList{"columnCount", "hasHeading", "headings", "columnWidths", "resizableColumns", "border"};
}

void ColumnListBox::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  QTreeWidget* tree = Tree();
  // There is at least one column, as AddRow writes to column 0: a columnCount of 0 or -2 becomes
  // 1.
  const int columns = std::max(1, design.value("columnCount").toInt(1));
  tree->setColumnCount(columns);
  tree->setHeaderHidden(!design.value("hasHeading").toBool(false));
  // Empty parts count in headings but not in widths: "Key,,Command" leaves column 1 blank, while
  // "85,,200" gives 200 to column 1.
  const QStringList headings = design.value("headings").toString().split(',');
  const QStringList widths = design.value("columnWidths").toString().split(',', Qt::SkipEmptyParts);
  for (int c = 0; c < columns; ++c) {
    tree->headerItem()->setText(c, c < headings.size() ? headings[c] : QString());
    if (c < widths.size()) tree->setColumnWidth(c, widths[c].trimmed().toInt());
  }
  tree->header()->setSectionResizeMode(design.value("resizableColumns").toBool(false) ? QHeaderView::Interactive
                                                                                      : QHeaderView::Fixed);
  tree->setFrameShape(design.value("border").toBool(true) ? QFrame::StyledPanel : QFrame::NoFrame);
}
