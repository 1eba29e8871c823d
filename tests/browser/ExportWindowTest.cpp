/*
 * Drives the plain and the iTunes export window over a browser loaded with short clips, and checks
 * the rows, the presets picked and the files that reach the output folder. Load fills the browser,
 * Open runs a toolbar action and returns the window that action left, and OkInto scripts the
 * folder answer, presses OK and waits for the job to end. Both windows share Module1 and the
 * scripted dialogs, so a loop that covers the two clears the old messages and closes its window
 * before the next pass.
 */
#include "RowsHelpers.h"
#include "support/export/ExportTestSupport.h"

#include "export/ExportWindow.h"
#include "export/ExportiTunesWindow.h"
#include "export/ProgressWindow.h"
#include "platform/framework/Window.h"
#include "platform/media/Transcoder.h"
#include "shell/Resources.h"
#include "support/Fixtures.h"
#include "support/MediaProbe.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>

namespace {

class ExportWindows : public ExportTest {
protected:
  // A folder of copies of one short clip, loaded into the browser.
  MainWindow& Load(const QStringList& names, int perPage = 0) {
    CopyMovie(fx.MovH264Aac(), fx.Path("movies"), names);
    return LoadIntoBrowser(fx.Path("movies"), perPage);
  }
  // What the toolbar button does, then the window as the user sees it.
  ExportRowsWindow* Open(bool iTunes) {
    // Existing() only looks a window up, so an action that was refused comes back as null here.
    if (iTunes) {
      MainWindow::Instance().ExportiTunesButton_Action();
      return ExportiTunesWindow::Existing();
    }
    MainWindow::Instance().ExportButton_Action();
    return ExportWindow::Existing();
  }
  static ExportRowsWindow* Existing(bool iTunes) {
    // The two arms have different pointer types, so one is cast to the common base to give the
    // conditional a single type.
    return iTunes ? static_cast<ExportRowsWindow*>(ExportiTunesWindow::Existing()) : ExportWindow::Existing();
  }
  // OK with the folder the user picks, then the job to its end.
  void OkInto(ExportRowsWindow& w, const QString& folder) {
    // The user's click on OK makes its window the active one, over which the exporter's dialog opens;
    // a window closed just before may still be active until the window system says otherwise.
    w.Native()->activateWindow();
    // A failed ASSERT in this void helper returns from the helper only; the calling test goes on
    // with its own checks.
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == w.Native(); }));
    // The answer has to be queued before OK is pushed, because the push itself asks for the folder
    // and takes the next entry of Files.
    dialogs->Files.push_back(FolderItem(folder));
    w.OKButton().Push();
    ASSERT_TRUE(ExportJob::Running());
    ASSERT_TRUE(WaitUntil([] { return !ExportJob::Running(); }, 180000));
    // Callers look at windows and files as soon as this returns, so the event loop runs once more
    // after the job has stopped.
    RunEventLoop(20);
  }
  std::vector<bool> Marks(ExportRowsWindow& w) const {
    std::vector<bool> marks;
    // The length comes from the control array, so a comparison with {false, true} also checks that
    // there are exactly two rows.
    for (int i = 0; i < w.Arr<CheckBox>("ExportCheckBox").Count(); ++i)
      marks.push_back(w.ExportCheckBox(i).Value());
    return marks;
  }
};

TEST_F(ExportWindows, RowsStartUncheckedAndOkCountsTheMarksBeforeAskingForAFolder) {
  Load({"a.mov", "b.mov", "c.mov", "d.mov", "e.mov"});
  // Every byte of the settings file comes back in ExportSettings when the export window opens.
  QDir().mkpath(QFileInfo(ExportSettingsPath()).path());
  QFile file(ExportSettingsPath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The length 4 is given because the data holds a NUL; without it the array would end after the
  // x.
  file.write(QByteArray("x\0\xffy", 4));
  file.close();
  for (const bool iTunes : {false, true}) {
    SCOPED_TRACE(iTunes ? "iTunes" : "export");
    // The first pass leaves the four bytes in ExportSettings. Emptying it lets the second pass
    // show that the iTunes window does not read the file.
    Module1.ExportSettings.clear();
    dialogs->Messages.clear();
    dialogs->Prompts.clear();
    ExportRowsWindow* shown = Open(iTunes);
    ASSERT_NE(shown, nullptr);
    ExportRowsWindow& w = *shown;
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(w.Title(), iTunes ? "Export to iTunes Window" : "Export Window");
    EXPECT_EQ(w.Height(), iTunes ? 660 : 624);
    // Latin-1 turns each byte into the character of the same number, so four bytes are compared as
    // four characters, the NUL included.
    EXPECT_EQ(Module1.ExportSettings, iTunes ? QString() : QString::fromLatin1(QByteArray("x\0\xffy", 4)));
    ASSERT_EQ(w.Arr<CheckBox>("ExportCheckBox").Count(), 5);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(w.ExportCheckBox(i).Caption(), "Export");
      // Rows are 70 apart and the first starts at 69, so row 4 has its top at 69 + 280 = 349.
      EXPECT_EQ(w.ExportCheckBox(i).Top(), 69 + 70 * i);
      EXPECT_EQ(w.OldNameText(i).Text(), QString("%1.mov").arg(QChar('a' + i)));
    }
    EXPECT_EQ(Marks(w), std::vector<bool>(5, false));
    EXPECT_TRUE(w.ScrollBar1().Widget()->focusPolicy() & Qt::TabFocus);

    w.OKButton().Push();
    EXPECT_EQ(dialogs->Messages, QStringList{"No movies are selected to export."});
    EXPECT_TRUE(dialogs->Prompts.isEmpty()) << "no folder dialog";
    EXPECT_TRUE(w.Visible());

    // Two boxes ticked, then the folder dialog cancelled, then a folder that has gone.
    ClickAt(w.ExportCheckBox(1).Widget(), QPoint(5, 10));
    // Row 1 is ticked by a mouse click and row 3 by code. Both have to count, which makes
    // numToExport 2.
    w.ExportCheckBox(3).SetValue(true);
    // Files is empty at this push, which the folder dialog reports as a cancel. The next push gets
    // a folder that does not exist. Both ask, so Prompts reaches 2, and neither starts a job or
    // loses the marks.
    w.OKButton().Push();
    dialogs->Files.push_back(FolderItem(fx.Path("gone")));
    w.OKButton().Push();
    EXPECT_EQ(dialogs->Prompts.size(), 2);
    EXPECT_EQ(Module1.numToExport, 2);
    EXPECT_FALSE(ExportJob::Running());
    ASSERT_EQ(Existing(iTunes), &w);
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(Marks(w), std::vector<bool>({false, true, false, true, false}));

    w.SelectAllButton().Push();
    EXPECT_EQ(Marks(w), std::vector<bool>(5, true));
    w.OKButton().Push();
    // The marks are counted before the folder is asked for, so the count is 5 although this dialog
    // was cancelled too.
    EXPECT_EQ(Module1.numToExport, 5);
    EXPECT_EQ(dialogs->Messages.size(), 1);

    // Cancel exports nothing, and the next opening starts unchecked.
    w.CancelButton().Push();
    RunEventLoop();
    EXPECT_EQ(Existing(iTunes), nullptr);
    ExportRowsWindow* again = Open(iTunes);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Marks(*again), std::vector<bool>(5, false));
    again->Close();
    RunEventLoop();
  }
  EXPECT_TRUE(Names(out).isEmpty());
  EXPECT_FALSE(ProgressShown());
}

TEST_F(ExportWindows, ThePopupsPickThePresetByTheTable) {
  Load({"a.mov"});
  ExportiTunesWindow& w = *static_cast<ExportiTunesWindow*>(Open(true));
  EXPECT_EQ(w.SizePopup().Text(), "320x240 (iPod)");
  EXPECT_EQ(w.QualityPopup().Text(), "Medium");
  // The window opens on size row 0 and quality row 1, which is table[0][1] below.
  EXPECT_EQ(w.SelectiPodExporter(), iPod320x240Low());
  // Quality "Low" takes the Min preset, "Medium" Low, "High" Med, "Best" Best; 320x180 has no Best.
  const QString table[4][4] = {
      {iPod320x240Min(), iPod320x240Low(), iPod320x240Med(), iPod320x240Best()},
      {iPod320x180Min(), iPod320x180Low(), iPod320x180Med(), iPod320x180Med()},
      {iPod512x384Min(), iPod512x384Low(), iPod512x384Med(), iPod512x384Best()},
      {iPod624x352Min(), iPod624x352Low(), iPod624x352Med(), iPod624x352Best()},
  };
  ASSERT_EQ(w.SizePopup().ListCount(), 4);
  ASSERT_EQ(w.QualityPopup().ListCount(), 4);
  for (int size = 0; size < 4; ++size)
    for (int quality = 0; quality < 4; ++quality) {
      w.SizePopup().SetListIndex(size);
      w.QualityPopup().SetListIndex(quality);
      // An empty entry would equal the empty string returned when nothing is chosen, so the table
      // is checked before it is trusted as the expectation.
      EXPECT_FALSE(table[size][quality].isEmpty());
      EXPECT_EQ(w.SelectiPodExporter(), table[size][quality]) << size << " " << quality;
    }
  w.QualityPopup().SetListIndex(-1);
  EXPECT_EQ(w.SelectiPodExporter(), QString());
}

TEST_F(ExportWindows, ARealExportThroughEachWindow) {
  MainWindow& browser = Load({"a.mov", "b.mov", "c.mov"});
  {
    ExportiTunesWindow& w = *static_cast<ExportiTunesWindow*>(Open(true));
    w.ExportCheckBox(0).SetValue(true);
    w.ExportCheckBox(2).SetValue(true);
    // Size row 2 with quality row 2 is the 512x384 Med preset, hence the width of 512 probed
    // below. Rows 0 and 2 are marked, so b.mov must not appear.
    w.SizePopup().SetListIndex(2);
    w.QualityPopup().SetListIndex(2);
    OkInto(w, out);
  }
  EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join("|").toStdString();
  EXPECT_EQ(Names(out), QStringList({"a_iPod.mp4", "c_iPod.mp4"}));
  const ProbedMovie iPod = ProbeMovie(out + "/c_iPod.mp4");
  EXPECT_EQ(iPod.majorBrand, "isom");
  EXPECT_EQ(iPod.width, 512);
  EXPECT_TRUE(ProgressShown());
  EXPECT_EQ(ExportiTunesWindow::Existing(), nullptr);
  EXPECT_EQ(ProgressWindow::Existing(), nullptr);
  // The iTunes export leaves no settings file behind. The plain export further down does write
  // one, so this check has to come first.
  EXPECT_FALSE(QFile::exists(ExportSettingsPath()));

  {
    ExportRowsWindow& w = *Open(false);
    w.ExportCheckBox(1).SetValue(true);
    // The exporter's own dialog opens during the job, so its answerer must exist before OkInto and
    // outlive it. Shown tells how often it had to answer.
    DialogAnswerer answer(true);
    OkInto(w, out);
    EXPECT_EQ(answer.Shown, 1);
  }
  EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join("|").toStdString();
  // Both exports went into the same folder: the second adds b_conv.mov and leaves the two iPod
  // files in place.
  EXPECT_EQ(Names(out), QStringList({"a_iPod.mp4", "b_conv.mov", "c_iPod.mp4"}));
  EXPECT_EQ(ProbeMovie(out + "/b_conv.mov").majorBrand, "qt  ");
  EXPECT_TRUE(QFile::exists(ExportSettingsPath()));
  EXPECT_EQ(ExportWindow::Existing(), nullptr);
  EXPECT_EQ(Module1.numToExport, 0);
  EXPECT_TRUE(browser.Visible());
}

TEST_F(ExportWindows, CancelInTheExportersDialogClosesTheWindowAndWritesNothing) {
  Load({"a.mov", "b.mov"});
  ExportRowsWindow& w = *Open(false);
  w.ExportCheckBox(0).SetValue(true);
  DialogAnswerer answer(false);
  OkInto(w, out);
  EXPECT_EQ(answer.Shown, 1);
  EXPECT_EQ(ExportWindow::Existing(), nullptr);
  EXPECT_TRUE(Names(out).isEmpty());
  EXPECT_FALSE(ProgressShown());
  EXPECT_FALSE(QFile::exists(ExportSettingsPath()));
  EXPECT_TRUE(dialogs->Messages.isEmpty());
}

TEST_F(ExportWindows, NoExporterKeepsEachWindowWithItsChoicesAndOkWorksAgain) {
  Load({"a.mov", "b.mov"});
  // With this encoder hidden both windows' jobs start and then end with "No exporter", which is
  // why OkInto can still wait for a running job.
  Transcoder::HideEncoderForTesting("libx264");
  DialogAnswerer answer(true);
  for (const bool iTunes : {false, true}) {
    SCOPED_TRACE(iTunes ? "iTunes" : "export");
    dialogs->Messages.clear();
    ExportRowsWindow& w = *Open(iTunes);
    w.ExportCheckBox(1).SetValue(true);
    if (iTunes) static_cast<ExportiTunesWindow&>(w).SizePopup().SetListIndex(3);
    // The second attempt shows that a failed job leaves OK usable; each attempt adds one message.
    for (int attempt = 0; attempt < 2; ++attempt)
      OkInto(w, out);
    EXPECT_EQ(dialogs->Messages, QStringList({"No exporter", "No exporter"}));
    ASSERT_EQ(Existing(iTunes), &w);
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(Marks(w), std::vector<bool>({false, true}));
    if (iTunes) {
      EXPECT_EQ(static_cast<ExportiTunesWindow&>(w).SizePopup().ListIndex(), 3);
    }
    w.Close();
    RunEventLoop();
  }
  EXPECT_EQ(answer.Shown, 0);
  EXPECT_FALSE(ProgressShown());
  EXPECT_TRUE(Names(out).isEmpty());
}

TEST_F(ExportWindows, DuringAJobOkAndTheToolbarDoNothingAndPagingChangesNothing) {
  const QString dir = fx.Path("movies");
  QDir().mkpath(dir);
  // The first one long enough that the job is still converting while the user acts.
  QFile::rename(Long("long.mov"), dir + "/a.mov");
  CopyMovie(fx.MovH264Aac(), dir, {"b.mov", "c.mov", "d.mov"});
  // Two movies to a page: a and b are shown and given to the job, while c and d wait on the second
  // page.
  MainWindow& browser = LoadIntoBrowser(dir, 2);
  ASSERT_EQ(Module1.numActualDisplayedMovies, 2);
  ExportiTunesWindow& w = *static_cast<ExportiTunesWindow*>(Open(true));
  w.SelectAllButton().Push();
  dialogs->Files.push_back(FolderItem(out));
  w.OKButton().Push();
  ASSERT_TRUE(ExportJob::Running());
  bool checked = false;
  ASSERT_TRUE(WaitUntil([&] {
    ProgressWindow* progress = ProgressWindow::Existing();
    // The condition is polled, so it answers false until the progress window names a.mov; the
    // checks then run once, in the middle of the job.
    if (!ExportJob::Running() || !progress || progress->ProgressStatic().Text() != "Processing: a.mov") return false;
    EXPECT_EQ(ExportiTunesWindow::Existing(), &w);
    EXPECT_FALSE(w.Visible());
    // OK of the hidden window and both toolbar buttons are refused while the job runs.
    w.OKButton_Action();
    browser.ExportButton_Action();
    browser.ExportiTunesButton_Action();
    EXPECT_EQ(ExportWindow::Existing(), nullptr);
    EXPECT_FALSE(w.Visible());
    // The single prompt belongs to the first OK. A second would mean that the hidden window had
    // asked for a folder again.
    EXPECT_EQ(dialogs->Prompts.size(), 1);
    checked = true;
    return true;
  }));
  ASSERT_TRUE(checked);
  // The user pages on while it converts: the job exports the page it was given.
  browser.NextPageButton_Action();
  // FirstMovie is an index into the whole list, so the second page starts at 2, which is c.mov.
  // The job still writes a and b.
  EXPECT_EQ(Module1.FirstMovie, 2);
  ASSERT_TRUE(WaitUntil([] { return !ExportJob::Running(); }, 180000));
  RunEventLoop(20);
  EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join("|").toStdString();
  EXPECT_EQ(Names(out), QStringList({"a_iPod.mp4", "b_iPod.mp4"}));
  EXPECT_EQ(ExportiTunesWindow::Existing(), nullptr);
  // Once it has ended the buttons work again.
  browser.ExportButton_Action();
  ASSERT_NE(ExportWindow::Existing(), nullptr);
  // A new window takes its rows from the page now shown, so its row 0 is c.mov.
  EXPECT_EQ(ExportWindow::Existing()->OldNameText(0).Text(), "c.mov");
}

} // namespace
