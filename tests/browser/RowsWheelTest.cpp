#include "RowsHelpers.h"

#include "export/ExportWindow.h"
#include "support/Fixtures.h"

#include <QMainWindow>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

namespace {
// Notches of the wheel, as the window system hands them to the window, at the centre of the widget.
void WheelOver(Window& w, QWidget* widget, int notches) {
  QWidget* top = w.Native();
  const QPointF at = widget->mapTo(top, QPointF(widget->width() / 2.0, widget->height() / 2.0));
  QWheelEvent wheel(at, top->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  // From the window system (as QTest sends its keys): the window passes it from the widget under the
  // pointer up to its parents.
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  ASSERT_NE(top->windowHandle(), nullptr);
  qApp->notify(top->windowHandle(), &wheel);
}

struct WheelLines {
  const int before = QApplication::wheelScrollLines();
  ~WheelLines() { QApplication::setWheelScrollLines(before); }
};
} // namespace

TEST(PageRows, TheWheelOverTheRowsScrollsThemAtTheDesktopsLinesPerNotch) {
  Fixtures fx;
  CopyMovie(fx.MovH264Aac(), fx.Path("all"), Numbered(30));
  LoadIntoBrowser(fx.Path("all"));
  const WheelLines restore;
  for (const bool rename : {true, false}) {
    PageRowsWindow* w = nullptr;
    if (rename) {
      w = &OpenRenameWindow();
    } else {
      MainWindow::Instance().ExportButton_Action();
      w = ExportWindow::Existing();
    }
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->ScrollBar1().Visible());
    const int step = w->ScrollBar1().LineStep();
    QWidget* overRow[] = {w->OldNameText(2).Widget(), w->PosterFrameCanvas(3).Widget(), w->Separator1(1).Widget(),
                          rename ? w->Arr<Control>("NewNameField")(2).Widget()
                                 : w->Arr<Control>("ExportCheckBox")(2).Widget()};
    for (const int lines : {3, 1}) {
      QApplication::setWheelScrollLines(lines);
      for (QWidget* target : overRow) {
        w->ScrollBar1().SetValue(0);
        WheelOver(*w, target, -1);
        EXPECT_EQ(w->ScrollBar1().Value(), lines * step) << rename << " " << target->objectName().toStdString();
        EXPECT_EQ(w->scrollposition, -lines * step);
        WheelOver(*w, target, 1);
        EXPECT_EQ(w->ScrollBar1().Value(), 0);
      }
    }
    w->Close();
    RunEventLoop();
  }
}
