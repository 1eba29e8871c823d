#include "browser/GridHelpers.h"
#include "browser/PageMedia.h"
#include "support/EventLoop.h"
#include "support/FileBytes.h"
#include "support/OwnVolume.h"
#include "support/RealDisplay.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// The file dialog answered from the script; questions and messages in real boxes, each with its own
// event loop, answered through the window system.
class RealBoxes : public ScriptedDialogs {
public:
  void Message(const QString& text) override {
    Messages.append(text);
    QMessageBox box(QApplication::activeWindow());
    box.setText(DisplayText(text));
    box.exec();
  }
  bool AskYesNo(const QString& text, bool yesIsDefault) override {
    Questions.append(text);
    QMessageBox box(QApplication::activeWindow());
    box.setText(DisplayText(text));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
  }
};
} // namespace

// The destination's folder goes (a stick pulled out) while the question is up for a few seconds; Yes then
// keeps the original and says the copy is missing.
TEST(MoveAcrossVolumes, TheOriginalStaysWhenTheCopyGoesWhileTheQuestionIsUp) {
  const OwnVolume volume;
  if (!volume.Mounted()) GTEST_SKIP() << volume.Error().toStdString();
  QTemporaryDir tmp;
  Write(tmp.path() + "/a.mov", "movie a");
  const QString folder = volume.Path() + "/stick";
  ASSERT_TRUE(QDir().mkpath(folder));
  PageMedia::SetMovieFileTest([](const FolderItem& f) { return f.IsRegularFile(); });
  MainWindow& w = OpenBrowserWithCells();
  w.Show();
  w.LoadNewMovies(FolderItem(tmp.path()));
  ASSERT_EQ(Module1.TotalMovies, 1);

  auto owned = std::make_unique<RealBoxes>();
  RealBoxes& dialogs = *owned;
  InstallDialogs(std::move(owned));
  dialogs.Files = {FolderItem(folder + "/moved.mov")};
  // Each box, once it has the focus, stays up a while before its key comes; under the question the
  // folder goes.
  bool copied = false;
  QPointer<QMessageBox> answered;
  QTimer watch;
  watch.setInterval(50);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box == answered || !box->isActiveWindow()) return;
    answered = box;
    if (box->standardButtons() & QMessageBox::Yes) {
      copied = Read(folder + "/moved.mov") == "movie a";
      QDir(folder).removeRecursively();
      RealDisplay::TypeKeysLater("alt+y", 1500);
    } else {
      RealDisplay::TypeKeysLater("Return", 500);
    }
  });
  watch.start();
  w.currentCMMClickIndex = 0;
  w.ThumbContextualMenu_Action("Move && Rename");

  EXPECT_TRUE(copied);
  EXPECT_EQ(dialogs.Questions.size(), 1);
  EXPECT_EQ(Read(tmp.path() + "/a.mov"), "movie a");
  EXPECT_EQ(dialogs.Messages, QStringList{"The movie could not be moved; the original stays." + Module1.CR +
                                          Module1.CR + "moved.mov: The copy is missing."});
  PageMedia::SetMovieFileTest(nullptr);
  MainWindow::CloseAll();
  RunEventLoop(20);
}
