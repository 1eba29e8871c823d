#pragma once

#include "platform/framework/Control.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/Picture.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class Graphics;
class QListWidget;

// A surface the program draws on and that reports the mouse. MouseUp and MouseDrag follow only a
// MouseDown that returned true.
class Canvas : public Control {
public:
  Canvas(Window& owner, const QString& name, int index);

  bool EraseBackground = true;
  PictureRef Backdrop;

  std::function<void(Graphics&)> Paint;
  std::function<bool(int x, int y)> MouseDown;
  std::function<void(int x, int y)> MouseUp;
  std::function<void(int x, int y)> MouseDrag;
  std::function<void()> MouseEnter;
  std::function<void()> MouseExit;

  // Whether the last press on any canvas or label was a contextual click (secondary button, or
  // Ctrl with the primary one).
  static bool LastClickWasContextual();

  // The tooltip shown while the pointer rests on the canvas; plain text, CR a line break; empty for none.
  QString HelpTag() const { return helpTag_; }
  void SetHelpTag(const QString& text);

  // A canvas designed as a pane holds the widgets of the controls placed on it and clips them.
  bool HoldsWidgets() const override { return pane_; }
  // Moves the pane's pixels and the controls on it by dx, dy; their Left and Top follow.
  void Scroll(int dx, int dy);

  void ApplyDesign(const QJsonObject& design) override;
  static QStringList DesignKeys();

private:
  bool pane_ = false;
  QString helpTag_;
};

class Label : public Control {
public:
  Label(Window& owner, const QString& name, int index);

  QString Text() const;
  void SetText(const QString& text);
  QColor TextColor() const;
  void SetTextColor(const QColor& color);

  std::function<bool(int x, int y)> MouseDown;

  void ApplyDesign(const QJsonObject& design) override;
  static QStringList DesignKeys();
};

// Whether Command (Ctrl here) is held with the key a KeyDown handler is receiving.
bool KeyDownWithCommand();

// A text field, one line or, designed "multiLine", several. KeyDown receives the key's text (Return is
// character 13, Delete 8) and returns true to swallow it.
class EditField : public Control {
public:
  EditField(Window& owner, const QString& name, int index);

  QString Text() const;
  void SetText(const QString& text);
  void SelectAll();
  // The selection in characters; with none, SelStart is the caret and SelLength 0. Setting SelStart
  // places the caret there, SetSelLength selects from SelStart.
  int SelStart() const;
  void SetSelStart(int start);
  int SelLength() const;
  void SetSelLength(int length);
  void SetFocus();
  // Whether the field is its window's focus, active or not.
  bool HasFocus() const;
  // For a read-only field whose window takes the keys: it gets the focus only from a click, and hands
  // every key but copy and select-all on to its window.
  void LeaveKeysToWindow();
  bool LeavesKeysToWindow() const { return leaveKeysToWindow_; }

  std::function<bool(const QString& key)> KeyDown;
  std::function<void()> TextChange;
  // Returns true to consume the click: the field's own click handling does not run.
  std::function<bool(int x, int y)> MouseDown;

  void ApplyDesign(const QJsonObject& design) override;
  static QStringList DesignKeys();

private:
  void applyMultiLineDesign(const QJsonObject& design);

  bool leaveKeysToWindow_ = false;
};

// Action runs on every change of the value, by the user or by code; setting the same value again
// raises nothing.
class CheckBox : public Control {
public:
  CheckBox(Window& owner, const QString& name, int index);

  bool Value() const;
  void SetValue(bool value);
  QString Caption() const;
  void SetCaption(const QString& caption);

  std::function<void()> Action;

  void ApplyDesign(const QJsonObject& design) override;
  static QStringList DesignKeys();
};

class BevelButton : public Control {
public:
  BevelButton(Window& owner, const QString& name, int index);

  QString Caption() const;
  void SetCaption(const QString& caption);

  std::function<void()> Action;

  void ApplyDesign(const QJsonObject& design) override;
  static QStringList DesignKeys();
};

// A one-column list of rows, each with an optional picture.
class ListBox : public Control {
public:
  ListBox(Window& owner, const QString& name, int index);

  void AddRow(const QString& text);
  void DeleteAllRows();
  int ListCount() const;
  int ListIndex() const; // -1 when no row is selected
  void SetListIndex(int row);
  bool Selected(int row) const;
  void SetSelected(int row, bool selected);
  QString Cell(int row, int column) const;
  void SetCell(int row, int column, const QString& text);
  void SetRowPicture(int row, const PictureRef& picture);
  void AcceptFileDrop(const QString& fileTypeName);

  std::function<bool(const QString& key)> KeyDown;
  std::function<bool(int row, int column, int x, int y)> CellClick;
  std::function<bool(int x, int y)> MouseDown;
  std::function<void(const std::vector<FolderItem>& items)> DropObject;
  // Raised when a key has moved the selection.
  std::function<void()> Change;

  void ApplyDesign(const QJsonObject& design) override;
  static QStringList DesignKeys();
  QListWidget* List() const;

private:
  friend class ListWidget;
  QString dropType_;
};

// A menu that pops up at the pointer; Action receives the chosen row's text.
class ContextualMenu : public Control {
public:
  static QStringList DesignKeys();
  ContextualMenu(Window& owner, const QString& name, int index);

  void DeleteAllRows();
  void AddRow(const QString& text);
  void AddSeparator();
  const QStringList& Rows() const { return rows_; }
  // Shows the menu at the pointer and raises Action with the choice; returns the chosen text, or a
  // null string when the menu was dismissed (the empty row is a choice).
  QString Popup();
  // Offers the rows at the pointer ("-" a separator), through the tests' chooser when one is set.
  static QString Choose(const QStringList& rows, QWidget* parent);

  std::function<void(const QString& text)> Action;

  // Tests replace the real menu with a chooser.
  static void SetChooser(std::function<QString(const QStringList& rows)> chooser);

private:
  QStringList rows_;
};
