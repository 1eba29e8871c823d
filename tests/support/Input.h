#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

// A left click (press and release) at a point in the widget's own pixels, delivered directly.
void ClickAt(QWidget* widget, QPoint at);
// A key typed into the widget, with the text it produces (empty for keys such as Backspace).
void TypeKey(QWidget* widget, Qt::Key key, const QString& text);
