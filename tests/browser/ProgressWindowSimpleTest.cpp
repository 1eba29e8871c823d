/*
 * Checks the small progress window shown during a load: its designed state, its display as a
 * window-modal child that does not block the caller, its Cancel button and the repainting of its
 * bar. Instance builds the window when there is none, while Existing just reports it, and the
 * tests rely on that difference to prove that a window is gone. Cancelling reaches the load
 * through the shared flag Module1.CancelList.
 */
#include "browser/ProgressWindowSimple.h"
#include "shell/Module1.h"
#include "support/EventLoop.h"
#include "support/ParentWindow.h"

#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>
#include <gtest/gtest.h>

namespace {
TEST(ProgressWindowSimple, IsBuiltAsDesignedAndHidden) {
  ProgressWindowSimple& w = ProgressWindowSimple::Instance();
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
  // The native button is checked as well, since Qt keeps its own default flag, which decides what
  // Enter presses in a dialog.
  EXPECT_FALSE(static_cast<QPushButton*>(w.CancelButton().Widget())->isDefault());
}

TEST(ProgressWindowSimple, ShowsWithinItsParentWithoutBlocking) {
  ParentWindow& parent = ParentWindow::Instance();
  ProgressWindowSimple& w = ProgressWindowSimple::Instance();
  w.ShowWithin(parent); // returns at once: a blocking show would never get here
  EXPECT_TRUE(w.Visible());
  EXPECT_EQ(w.Native()->windowModality(), Qt::WindowModal);
  // A widget has no window handle until its native window exists, and the next line dereferences
  // it.
  ASSERT_NE(w.Native()->windowHandle(), nullptr);
  EXPECT_EQ(w.Native()->windowHandle()->transientParent(), parent.Native()->windowHandle());
}

TEST(ProgressWindowSimple, CancelAsksTheLoadToStopAndCloses) {
  // Starts from a fresh state, so that a set CancelList can be put down to the button.
  Module1 = ModuleState();
  ProgressWindowSimple& w = ProgressWindowSimple::Instance();
  w.ShowWithin(ParentWindow::Instance());
  // A text other than the designed one, so the last check can tell a newly built window from a
  // reused one.
  w.CopyStatic().SetText("Moving....");
  w.CancelButton().Push();
  EXPECT_TRUE(Module1.CancelList);
  EXPECT_EQ(ProgressWindowSimple::Existing(), nullptr);
  RunEventLoop(10);
  // The next showing starts from the designed text again.
  EXPECT_EQ(ProgressWindowSimple::Instance().CopyStatic().Text(), "Loading...");
}

TEST(ProgressWindowSimple, RepaintingTheBarNeverOpensTheWindow) {
  // With a window left over, the loop below would not show that a refresh avoids building one.
  ASSERT_EQ(ProgressWindowSimple::Existing(), nullptr);
  for (int i = 0; i < 3; ++i)
    ProgressWindowSimple::RefreshBar();
  EXPECT_EQ(ProgressWindowSimple::Existing(), nullptr);

  ProgressWindowSimple::Instance().ShowWithin(ParentWindow::Instance());
  ProgressWindowSimple::RefreshBar();
  EXPECT_TRUE(ProgressWindowSimple::Instance().Visible());
  ProgressWindowSimple::Instance().Close();
  // The bar may still be refreshed after the window has closed, and that must not bring it back.
  ProgressWindowSimple::RefreshBar();
  EXPECT_EQ(ProgressWindowSimple::Existing(), nullptr);
}
} // namespace
