/*
 * Tests the progress window shown during a load, and the desktop helpers for double-click time,
 * cursor, transparency and fading. The progress window has a single instance: Instance makes one
 * if there is none, Existing only looks, and closing drops it, so it matters which of them a test
 * calls. An almost empty second window serves as its parent and as the target of the transparency
 * helpers.
 */
#include "browser/ProgressWindowSimple.h"
#include "platform/desktop/Cursor.h"
#include "platform/desktop/WindowEffects.h"
#include "shell/Module1.h"
#include "support/EventLoop.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleHints>
#include <QWindow>
#include <gtest/gtest.h>

namespace {
class ParentWindow : public WindowOf<ParentWindow> {
public:
  static QString ClassName() { return "ParentWindow"; }

protected:
  QJsonObject Description(const QString&) const override {
    return QJsonDocument::fromJson(R"({"title": "Parent", "width": 600, "height": 400, "controls": []})").object();
  }

private:
  friend class WindowOf<ParentWindow>;
  ParentWindow() = default;
};

TEST(ProgressWindowSimple, IsBuiltAsDesignedAndHidden) {
  ProgressWindowSimple& w = ProgressWindowSimple::Instance();
  // Making the instance only builds the window; ShowWithin is what puts it on screen.
  EXPECT_FALSE(w.Visible());
  EXPECT_EQ(w.Title(), "Progress Status");
  EXPECT_EQ(w.Width(), 507);
  EXPECT_EQ(w.Height(), 109);
  EXPECT_EQ(w.MinWidth(), 64);
  EXPECT_EQ(w.MinHeight(), 64);
  EXPECT_TRUE(w.Resizable());
  EXPECT_EQ(w.CopyStatic().Text(), "Loading...");
  EXPECT_TRUE(w.CopyStatic().Widget()->font().bold());
  EXPECT_EQ(w.CopyStatic().Widget()->font().pixelSize(), 12);
  EXPECT_EQ(QRect(w.ProgressBar1().Left(), w.ProgressBar1().Top(), w.ProgressBar1().Width(), w.ProgressBar1().Height()),
            QRect(76, 46, 353, 18));
  EXPECT_TRUE(w.ProgressBar1().Indeterminate());
  EXPECT_EQ(w.ProgressBar1().Value(), 0);
  EXPECT_EQ(w.CancelButton().Caption(), "Cancel");
  EXPECT_FALSE(w.CancelButton().IsDefault());
  EXPECT_FALSE(w.CancelButton().IsCancel());
  // Qt keeps a default flag of its own on the button, so the widget is asked as well as the
  // framework's control.
  EXPECT_FALSE(static_cast<QPushButton*>(w.CancelButton().Widget())->isDefault());
}

TEST(ProgressWindowSimple, ShowsWithinItsParentWithoutBlocking) {
  ParentWindow& parent = ParentWindow::Instance();
  ProgressWindowSimple& w = ProgressWindowSimple::Instance();
  w.ShowWithin(parent); // returns at once: a blocking show would never get here
  EXPECT_TRUE(w.Visible());
  // Window modality blocks the parent's chain of windows rather than the whole application.
  EXPECT_EQ(w.Native()->windowModality(), Qt::WindowModal);
  // A widget has a window handle only once its native window exists, so this is asserted before
  // the handle is used.
  ASSERT_NE(w.Native()->windowHandle(), nullptr);
  EXPECT_EQ(w.Native()->windowHandle()->transientParent(), parent.Native()->windowHandle());
}

TEST(ProgressWindowSimple, CancelAsksTheLoadToStopAndCloses) {
  Module1 = ModuleState();
  ProgressWindowSimple& w = ProgressWindowSimple::Instance();
  w.ShowWithin(ParentWindow::Instance());
  // The text is changed so that the last check can tell a newly built window from a reused one.
  w.CopyStatic().SetText("Moving....");
  w.CancelButton().Push();
  EXPECT_TRUE(Module1.CancelList);
  // The window must be gone from Existing as soon as Push returns, before the event loop has run.
  EXPECT_EQ(ProgressWindowSimple::Existing(), nullptr);
  RunEventLoop(10);
  // The next showing starts from the designed text again.
  EXPECT_EQ(ProgressWindowSimple::Instance().CopyStatic().Text(), "Loading...");
}

TEST(ProgressWindowSimple, RepaintingTheBarNeverOpensTheWindow) {
  ASSERT_EQ(ProgressWindowSimple::Existing(), nullptr);
  // Reaching the bar through Instance would create the window as a side effect. The refresh is
  // therefore tried with no window, with one showing and again after it has closed.
  for (int i = 0; i < 3; ++i)
    ProgressWindowSimple::RefreshBar();
  EXPECT_EQ(ProgressWindowSimple::Existing(), nullptr);

  ProgressWindowSimple::Instance().ShowWithin(ParentWindow::Instance());
  ProgressWindowSimple::RefreshBar();
  EXPECT_TRUE(ProgressWindowSimple::Instance().Visible());
  ProgressWindowSimple::Instance().Close();
  ProgressWindowSimple::RefreshBar();
  EXPECT_EQ(ProgressWindowSimple::Existing(), nullptr);
}

TEST(DesktopHelpers, DoubleClickIntervalIsTheDesktopsInTicks) {
  const int ms = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  EXPECT_GT(GetDoubleClickIntervalMBS(), 0);
  // A tick is a sixtieth of a second, so 400 ms would be 24 ticks. The half tick of tolerance
  // allows for rounding to a whole number.
  EXPECT_NEAR(GetDoubleClickIntervalMBS(), ms * 60.0 / 1000.0, 0.5);
}

TEST(DesktopHelpers, HidingAndShowingTheCursorIsNotCounted) {
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // Qt stacks override cursors, so one pushed per call would need two restores. A single Show has
  // to undo both of these hides.
  HideCursorMBS();
  HideCursorMBS();
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
  EXPECT_TRUE(CursorHiddenMBS());
  ShowCursorMBS();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // A Show with nothing hidden leaves somebody else's cursor alone.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  ShowCursorMBS();
  EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
  // The override belongs to the whole application, so the test takes its own wait cursor away
  // again.
  QGuiApplication::restoreOverrideCursor();
}

TEST(DesktopHelpers, TransparencyAndFadeOnAWindow) {
  ParentWindow& w = ParentWindow::Instance();
  // The number is a transparency and not an opacity: 0 is fully opaque and 128 about half, so Qt's
  // opacity runs the other way.
  SetTransparencyMBS(w, 128);
  EXPECT_NEAR(w.Native()->windowOpacity(), 0.5, 0.01);
  SetTransparencyMBS(w, 0);
  EXPECT_NEAR(w.Native()->windowOpacity(), 1.0, 0.01);
  // Half transparent again, so that the final check can tell a restored value from plain full
  // opacity.
  SetTransparencyMBS(w, 128);

  QElapsedTimer clock;
  clock.start();
  TransitionWindowMBS(w, w, WindowTransition::EffectFade, WindowTransition::ActionHide);
  w.Hide();
  // The transition and the hide together must return within half a second.
  EXPECT_LT(clock.elapsed(), 500);
  RunEventLoop(10);
  // The window keeps its own transparency for the next showing.
  EXPECT_NEAR(w.Native()->windowOpacity(), 0.5, 0.01);
}
} // namespace
