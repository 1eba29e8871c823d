/*
 * Turns a tree of menu items into Qt menus and routes a chosen item or its shortcut back to the
 * tree. CreateWidget walks the items through fill, giving each leaf a QAction that asks the
 * window's handler first and falls back to the item's own Action. An application-wide event filter
 * lets those shortcuts win over the focused widget, except for items marked as the text field's
 * own. The actions hold plain pointers to the items, so the tree must outlive the widgets built
 * from it.
 */
#include "platform/framework/Menu.h"

#include "platform/framework/Runtime.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QTextEdit>

MenuItem::MenuItem(const QString& name, const QString& text, const QKeySequence& shortcut)
    : Name(name), Text(text), Shortcut(shortcut) {}

QuitMenuItem::QuitMenuItem(const QString& name, const QString& text, const QKeySequence& shortcut)
    : MenuItem(name, text, shortcut) {
  Action = [] {
    Runtime::Quit(0);
    return true;
  };
}

bool StandardEdit(EditCommand command) {
  QWidget* focus = QApplication::focusWidget();
  if (auto* line = qobject_cast<QLineEdit*>(focus)) {
    switch (command) {
    case EditCommand::Undo: line->undo(); break;
    case EditCommand::Cut: line->cut(); break;
    case EditCommand::Copy: line->copy(); break;
    case EditCommand::Paste: line->paste(); break;
    case EditCommand::Clear:
      // Without a selection del() would delete the character right of the cursor, while Clear must
      // then change nothing.
      if (line->hasSelectedText()) line->del();
      break;
    }
    return true;
  }
  if (auto* text = qobject_cast<QTextEdit*>(focus)) {
    switch (command) {
    case EditCommand::Undo: text->undo(); break;
    case EditCommand::Cut: text->cut(); break;
    case EditCommand::Copy: text->copy(); break;
    case EditCommand::Paste: text->paste(); break;
    // textCursor() returns a copy, but removing through it edits the document; with no selection
    // it does nothing.
    case EditCommand::Clear: text->textCursor().removeSelectedText(); break;
    }
    return true;
  }
  return false;
}

MenuItem& MenuItem::Append(std::unique_ptr<MenuItem> item) {
  items_.push_back(std::move(item));
  // The item lives on the heap, so this reference stays good when later appends make the vector
  // reallocate.
  return *items_.back();
}

MenuItem* MenuItem::Find(const QString& name) {
  if (Name == name) return this;
  for (auto& item : items_)
    if (MenuItem* found = item->Find(name)) return found;
  return nullptr;
}

MenuItem& MenuBar::Append(std::unique_ptr<MenuItem> menu) {
  menus_.push_back(std::move(menu));
  return *menus_.back();
}

MenuItem* MenuBar::Find(const QString& name) {
  for (auto& menu : menus_)
    if (MenuItem* found = menu->Find(name)) return found;
  return nullptr;
}

namespace {
using WindowHandler = std::function<bool(MenuItem&)>;

constexpr const char* ServedByTextFieldProperty = "servedByTextField";

// A focused widget claims the keys it edits with before any shortcut sees them (a line edit takes Ctrl+U
// to delete its line): in a window with this bar, a menu item's key goes to the item all the same.
class MenuKeysFirst : public QObject {
public:
  explicit MenuKeysFirst(QMenuBar* bar) : QObject(bar), bar_(bar) { qApp->installEventFilter(this); }

protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride || !receiver->isWidgetType()) return false;
    if (static_cast<QWidget*>(receiver)->window() != bar_->window()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Keypad keys carry an extra modifier that would keep them from equalling a shortcut such as
    // Ctrl+1.
    const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    for (const QAction* action : bar_->findChildren<QAction*>()) {
      // Disabled items are passed over, so their keys stay with the focused widget.
      if (action->shortcut() != pressed || !action->isEnabled() || action->property(ServedByTextFieldProperty).toBool())
        continue;
      // Left unclaimed, the key goes on to the shortcut.
      key->ignore();
      return true;
    }
    return false;
  }

private:
  QMenuBar* bar_;
};

void fill(QMenu* menu, MenuItem& item, const WindowHandler& windowHandler) {
  for (auto& child : item.Items()) {
    if (child->Separator) {
      menu->addSeparator();
      continue;
    }
    if (!child->Items().empty()) {
      fill(menu->addMenu(child->Text), *child, windowHandler);
      continue;
    }
    QAction* action = menu->addAction(child->Text);
    action->setObjectName(child->Name);
    action->setShortcut(child->Shortcut);
    action->setProperty(ServedByTextFieldProperty, child->ServedByTextField);
    action->setEnabled(child->Enabled);
    MenuItem* target = child.get();
    QObject::connect(action, &QAction::triggered, action, [target, windowHandler] {
      if (windowHandler && windowHandler(*target)) return;
      if (target->Action) target->Action();
    });
    // Enabled may change after the widget is built, so it is read again each time the menu opens.
    QObject::connect(menu, &QMenu::aboutToShow, action, [action, target] { action->setEnabled(target->Enabled); });
  }
}
} // namespace

QMenuBar* MenuBar::CreateWidget(QWidget* parent, std::function<bool(MenuItem&)> windowHandler) {
  auto* bar = new QMenuBar(parent);
  for (auto& menu : menus_) {
    QMenu* m = bar->addMenu(menu->Text);
    m->setObjectName(menu->Name);
    fill(m, *menu, windowHandler);
  }
  // The bar is the filter's parent and deletes it, which also ends the filtering.
  new MenuKeysFirst(bar);
  return bar;
}
