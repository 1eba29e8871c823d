/*
 * Checks that the captions in the window descriptions fit their controls at two font sizes. Each
 * JSON file under :/windows is built into a bare window, and FitOf measures its controls one by
 * one, giving nothing for a widget of a kind that it does not handle. The application font is set
 * before the windows of a pass are built, so they are measured with it.
 */
#include "platform/framework/Window.h"
#include "support/EventLoop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyleOption>
#include <gtest/gtest.h>

namespace {
// A window built from its description alone: the controls as designed, without the window's behaviour.
class AsDesigned : public Window {
public:
  explicit AsDesigned(const QString& className) { Construct(className); }
};

// The room the control gives its caption, and the caption's width in the control's own font; for a
// label that wraps, the height its text needs against its height.
struct Fit {
  // The caption as drawn. The two numbers below are both widths, or both heights for a wrapping
  // label, so they can be compared directly.
  QString text;
  int needed = 0;
  int room = 0;
};

std::optional<Fit> FitOf(QWidget* widget) {
  const QFontMetrics metrics(widget->font());
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // The indicator of a check box or radio button takes part of the width, so the room is the
    // style's contents rectangle and not the whole widget.
    const QStyle::SubElement contents = qobject_cast<QCheckBox*>(widget)      ? QStyle::SE_CheckBoxContents
                                        : qobject_cast<QRadioButton*>(widget) ? QStyle::SE_RadioButtonContents
                                                                              : QStyle::SE_PushButtonContents;
    // The & that marks a shortcut letter is not drawn and must not add to the width.
    const QString shown = QString(button->text()).remove('&');
    return Fit{shown, metrics.horizontalAdvance(shown),
               widget->style()->subElementRect(contents, &option, widget).width()};
  }
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    // A wrapping label breaks its text to fit the width, so what can run out is the height at that
    // width.
    if (label->wordWrap()) return Fit{label->text(), label->heightForWidth(label->width()), label->height()};
    return Fit{label->text(), metrics.horizontalAdvance(label->text()), label->contentsRect().width()};
  }
  if (auto* box = qobject_cast<QGroupBox*>(widget)) {
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    const QString shown = QString(box->title()).replace("&&", "&");
    const QRect room = widget->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    // Capped at the box's own width, since nothing is drawn outside the widget.
    return Fit{shown, metrics.horizontalAdvance(shown), std::min(room.width(), box->width())};
  }
  return std::nullopt;
}

// Remembers the font when constructed, so it must exist before the first setFont. The destructor
// restores it even when an ASSERT leaves the test early.
struct DesktopFont {
  const QFont before = QApplication::font();
  ~DesktopFont() { QApplication::setFont(before); }
};
} // namespace

// Every caption of every window shows whole, at the desktop's font and with that font half as large
// again.
TEST(Captions, EveryCaptionOfEveryWindowShowsWhole) {
  const DesktopFont restore;
  const QStringList windows = QDir(":/windows").entryList({"*.json"});
  ASSERT_GE(windows.size(), 10);
  for (const double scale : {1.0, 1.5}) {
    // Each pass scales the remembered font, not the current one, so the factors do not multiply.
    QFont font = restore.before;
    // pointSizeF is -1 for a font whose size was set in pixels; the pixel size is scaled then.
    if (font.pointSizeF() > 0)
      font.setPointSizeF(font.pointSizeF() * scale);
    else
      font.setPixelSize(int(font.pixelSize() * scale));
    QApplication::setFont(font);
    int captions = 0;
    for (const QString& file : windows) {
      // Dropping the five characters of ".json" leaves the class name.
      AsDesigned* w = new AsDesigned(file.chopped(5));
      for (const auto& control : w->Controls()) {
        QWidget* widget = control->Widget();
        if (!widget) continue;
        const std::optional<Fit> fit = FitOf(widget);
        if (!fit || fit->text.isEmpty()) continue;
        ++captions;
        EXPECT_LE(fit->needed, fit->room) << file.toStdString() << " " << control->Name().toStdString() << " \""
                                          << fit->text.toStdString() << "\" at " << scale;
      }
      w->Close();
      RunEventLoop();
    }
    // Counted anew for each scale; without a minimum, a pass that found no captions would succeed.
    EXPECT_GE(captions, 50) << "the table covers the windows' captions";
  }
}
