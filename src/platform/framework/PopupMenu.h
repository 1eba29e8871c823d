#pragma once

#include "platform/framework/Control.h"

#include <QString>
#include <QStringList>
#include <functional>

// A pop-up menu of text rows; ListIndex is the selected row, -1 when none. The design's "rows" are
// its initial rows and "listIndex" its initial selection.
class PopupMenu : public Control {
public:
  PopupMenu(Window& owner, const QString& name, int index);

  void AddRow(const QString& text);
  void DeleteAllRows();
  int ListCount() const;
  QString List(int row) const; // OutOfBoundsException outside the rows
  int ListIndex() const;
  void SetListIndex(int row); // -1 selects nothing; OutOfBoundsException for another row outside
  QString Text() const;       // the selected row's text; empty when none

  std::function<void()> Change; // the selection changed, by the user or by code

  void ApplyDesign(const QJsonObject& design) override;
  static QStringList DesignKeys();
};
