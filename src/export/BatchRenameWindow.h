#pragma once

#include "export/PageRowsWindow.h"

// Renames the files of the browser's page in one pass: each row adds a field for the file's new name;
// rows with a name are marked red, and OK renames their files, reloads the folder and closes.
class BatchRenameWindow : public WindowOf<BatchRenameWindow, PageRowsWindow> {
public:
  static QString ClassName() { return QStringLiteral("BatchRenameWindow"); }

  EditField& NewNameField(int i) const { return Arr<EditField>("NewNameField")(i); }

  void NewNameField_TextChange(int index);
  // Fills an empty field with the current name and selects its stem; true when it did (the click is
  // then consumed).
  bool NewNameField_MouseDown(int index, int x, int y);
  void OKButton_Action();

protected:
  QStringList RowControlsInOrder() const override;
  QString OpenFaultPlace() const override { return QStringLiteral("Rename Open"); }
  QString PosterPaintFaultPlace() const override { return QStringLiteral("Rename Poster Paint"); }
  void BindEvents() override;

private:
  friend class WindowOf<BatchRenameWindow, PageRowsWindow>;
  BatchRenameWindow() = default;
  bool renaming_ = false;
};

// The sentence a failed rename's code stands for.
QString RenameErrorText(int code);
