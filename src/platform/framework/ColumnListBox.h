#pragma once

#include "platform/framework/Control.h"

#include <QString>

class QTreeWidget;

// A list box of several columns under an optional heading row. The description gives `columnCount`,
// `columnWidths` ("85,200"), `hasHeading`, `headings` ("Key,Command") and `resizableColumns`.
class ColumnListBox : public Control {
public:
  ColumnListBox(Window& owner, const QString& name, int index);

  int ColumnCount() const;
  // Adds a row with its first column; the others start empty.
  void AddRow(const QString& text);
  void DeleteAllRows();
  int ListCount() const;
  int ListIndex() const; // -1 when no row is selected
  QString Cell(int row, int column) const;
  void SetCell(int row, int column, const QString& text);
  QString Heading(int column) const;
  bool HasHeading() const;
  int ColumnWidth(int column) const;

  void ApplyDesign(const QJsonObject& design) override;
  static QStringList DesignKeys();
  QTreeWidget* Tree() const;

private:
  void checkColumn(int column) const;
};
