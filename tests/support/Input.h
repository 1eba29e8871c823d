#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

// A click (press and release) at a point in the widget's own pixels, delivered directly.
void ClickAt(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
// A key typed into the widget, with the text it produces (empty for keys such as Backspace).
void TypeKey(QWidget* widget, Qt::Key key, const QString& text);
