/*
 * Drives a conversion's progress event by hand and checks what the progress window shows and
 * whether the event asks the conversion to stop. The window and the counters in Module1 are
 * shared, so each test sets the counters before it sends an event. The event's result is the stop
 * signal: false goes on, true stops.
 */
#include "export/ProgressWindow.h"
#include "export/QTExportSubclass.h"
#include "shell/Module1.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace {

struct LabelCase {
  int total, done;
  double fraction;
  int movieValue, jobValue;
  const char* movieText;
  const char* jobText;
};

TEST(ExportProgress, BarsAndLabelsFollowTheJob) {
  const LabelCase cases[] = {
      {4, 2, 0.5, 50, 250, "Exporting movie 3 of 4 (50%)", "Overall Progress: 62.50%"},
      {1, 0, 0.25, 25, 25, "Exporting movie 1 of 1 (25%)", "Overall Progress: 25.00%"},
      {3, 0, 0.0, 0, 0, "Exporting movie 1 of 3 (0%)", "Overall Progress: 0.00%"},
      // The fraction is cut to a whole percent, and the texts show the bar's value.
      {3, 1, 0.999, 99, 199, "Exporting movie 2 of 3 (99%)", "Overall Progress: 66.33%"},
  };
  ProgressWindow& window = ProgressWindow::Instance();
  window.Show();
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.movieText);
    Module1.numToExport = c.total;
    Module1.numToExportCompleted = c.done;
    QTExportSubclass exporter(ProgressWindow::ForJob().Percent);
    EXPECT_FALSE(exporter.Event_ProgressUpdatePercent(c.fraction));
    EXPECT_EQ(window.ProgressBar1().Maximum(), 100);
    EXPECT_EQ(window.ProgressBar1().Value(), c.movieValue);
    // Each movie is worth 100 steps of the job bar. With 2 of 4 done and the third at 0.5, it
    // stands at 2 * 100 + 50 = 250 of 400, which is 62.50%.
    EXPECT_EQ(window.ProgressBar2().Maximum(), c.total * 100);
    EXPECT_EQ(window.ProgressBar2().Value(), c.jobValue);
    EXPECT_EQ(window.PBar1Static().Text(), c.movieText);
    EXPECT_EQ(window.PBar2Static().Text(), c.jobText);
    EXPECT_EQ(window.ProgressStatic().Text(), "Idle");
  }
}

TEST(ExportProgress, CancelHidesTheButtonAndTheNextEventStops) {
  ProgressWindow& window = ProgressWindow::Instance();
  window.Show();
  EXPECT_EQ(window.Title(), "Untitled");
  EXPECT_EQ(window.PBar2Static().Text(), "Overall Progress:");
  EXPECT_EQ(window.PBar1Static().Text(), "Conversion Progress:");
  EXPECT_TRUE(window.CancelButton().Visible());
  Module1.numToExport = 2;
  Module1.numToExportCompleted = 1;
  window.CancelButton().Push();
  EXPECT_TRUE(Module1.CancelExport);
  EXPECT_FALSE(window.CancelButton().Visible());
  QTExportSubclass exporter(ProgressWindow::ForJob().Percent);
  EXPECT_TRUE(exporter.Event_ProgressUpdatePercent(0.4));
  EXPECT_EQ(window.ProgressBar2().Value(), 140); // the bars still move before the stop
  EXPECT_EQ(window.PBar1Static().Text(), "Exporting movie 2 of 2 (40%)");
  EXPECT_EQ(window.ProgressStatic().Text(), "Canceling...");
  // The stop is not used up by the first event that reports it.
  EXPECT_TRUE(exporter.Event_ProgressUpdatePercent(0.5));

  // Without its window the conversion stops too.
  window.Close();
  // With the flag cleared, a true result can come only from the missing window.
  Module1.CancelExport = false;
  // The window is gone only after the event loop has run, so `window` must not be used from here
  // on.
  RunEventLoop(10);
  ASSERT_EQ(ProgressWindow::Existing(), nullptr);
  EXPECT_TRUE(exporter.Event_ProgressUpdatePercent(0.5));
}

} // namespace
