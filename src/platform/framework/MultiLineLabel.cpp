/*
 * Wraps a word-wrapping QLabel whose shown text can differ from the text that was set. SetText
 * keeps the original in text_ and hands the label the result of DisplayText, so the two stay in
 * step only when text changes go through it.
 */
#include "platform/framework/MultiLineLabel.h"

#include "platform/framework/Dialogs.h"

#include <QLabel>

MultiLineLabel::MultiLineLabel(Window& owner, const QString& name, int index) : Control(owner, name, index) {
  auto* label = new QLabel;
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  AttachWidget(label);
}

void MultiLineLabel::SetText(const QString& text) {
  text_ = text;
  static_cast<QLabel*>(Widget())->setText(DisplayText(text));
}

QString MultiLineLabel::ShownText() const { return static_cast<QLabel*>(Widget())->text(); }

QColor MultiLineLabel::TextColor() const { return Widget()->palette().color(QPalette::WindowText); }

void MultiLineLabel::SetTextColor(const QColor& color) {
  QPalette palette = Widget()->palette();
  palette.setColor(QPalette::WindowText, color);
  Widget()->setPalette(palette);
}

// Lists the keys ApplyDesign reads beyond Control's; a key added to one belongs in the other.
QStringList MultiLineLabel::DesignKeys() {
  return Control::DesignKeys() + QStringList{"italic", "align", "text", "textColor"};
}

void MultiLineLabel::ApplyDesign(const QJsonObject& design) {
  Control::ApplyDesign(design);
  auto* label = static_cast<QLabel*>(Widget());
  QFont font = label->font();
  // A missing key resets its property, whatever was set before: upright, left-aligned, empty text,
  // black.
  font.setItalic(design.value("italic").toBool(false));
  label->setFont(font);
  const QString align = design.value("align").toString("left");
  const Qt::Alignment h = align == "center" ? Qt::AlignHCenter : align == "right" ? Qt::AlignRight : Qt::AlignLeft;
  label->setAlignment(h | Qt::AlignTop);
  SetText(design.value("text").toString());
  const QString color = design.value("textColor").toString();
  SetTextColor(color.isEmpty() ? QColor(Qt::black) : QColor(color));
}
