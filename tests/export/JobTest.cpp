/*
 * Runs whole export jobs on real clips and checks what they leave behind: file names and contents,
 * messages, windows and the counters in Module1. A test makes clips, describes the job with
 * InputFor, passes an ExportThread or ExportiPodThread to RunJob and then inspects the destination
 * folder. Tests that must act during a job start it with ExportJob::Start and run the event loop
 * themselves, act from a timer, or kill a child process that exports. Files already in the
 * destination must survive in each case, and no scratch file may remain.
 */
#include "export/ExportThreads.h"
#include "export/ProgressWindow.h"
#include "platform/framework/NewFile.h"
#include "platform/media/Transcoder.h"
#include "shell/Module1.h"
#include "shell/Resources.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/FolderListing.h"
#include "support/KillChild.h"
#include "support/MediaProbe.h"
#include "support/OpenFiles.h"
#include "support/ScriptedDialogs.h"
#include "support/export/ExportTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ExportJobs : public ExportTest {
protected:
  // The clip is made under a numbered .mov name and then renamed, so the same kind of movie can
  // carry any extension or none, as with clip.mpeg or abcd. A folder within name must exist
  // already, because a rename does not create it.
  QString Clip(const QString& name) {
    const QString made = fx.MovH264Aac(QString("made-%1.mov").arg(++made_));
    const QString path = fx.Path(name);
    QFile::rename(made, path);
    return path;
  }
  int made_ = 0;
};

TEST_F(ExportJobs, CancelInTheDialogConvertsNothingAndClosesTheWindow) {
  const QString a = Clip("a.mov");
  // The false makes the answerer cancel the settings dialog as soon as it is shown.
  DialogAnswerer answer(false);
  ASSERT_TRUE(RunJob(std::make_shared<ExportThread>(InputFor({a}, {true}, out))));
  EXPECT_EQ(answer.Shown, 1);
  EXPECT_EQ(FakeExportWindow::Existing(), nullptr);
  EXPECT_FALSE(ProgressShown());
  EXPECT_TRUE(Names(out).isEmpty());
  // A cancelled dialog must not save settings either.
  EXPECT_FALSE(QFile::exists(ExportSettingsPath()));
  EXPECT_TRUE(dialogs->Messages.isEmpty());
  EXPECT_EQ(Module1.numToExport, 0);
}

TEST_F(ExportJobs, NoExporterKeepsTheWindowOpen) {
  const QString a = Clip("a.mov");
  // Without this encoder both kinds of job must stop before the settings dialog, so Shown stays 0.
  // Unlike after a cancel, the export window stays open.
  Transcoder::HideEncoderForTesting("libx264");
  DialogAnswerer answer(true);
  ASSERT_TRUE(RunJob(std::make_shared<ExportThread>(InputFor({a}, {true}, out))));
  ASSERT_TRUE(RunJob(std::make_shared<ExportiPodThread>(InputFor({a}, {true}, out, iPod320x240Low()))));
  EXPECT_EQ(dialogs->Messages, QStringList({"No exporter", "No exporter"}));
  EXPECT_EQ(answer.Shown, 0);
  ASSERT_NE(FakeExportWindow::Existing(), nullptr);
  EXPECT_TRUE(FakeExportWindow::Existing()->Visible());
  EXPECT_FALSE(ProgressShown());
  EXPECT_FALSE(ExportJob::Running());
}

TEST_F(ExportJobs, SettingsChosenOnceApplyToEveryMovieAndAreKept) {
  const QString a = Clip("Beach.mov"), b = Clip("clip.mpeg"), c = Clip("clip.qt"), d = Clip("abcd");
  const QString text = fx.Text("notes.txt");
  // With Beach_conv.mov and Beach-1_conv.mov taken, the export of Beach.mov has to go on to
  // Beach-2_conv.mov.
  QFile::copy(a, out + "/Beach_conv.mov");
  QFile::copy(a, out + "/Beach-1_conv.mov");
  {
    // The callback works on the dialog before it is accepted. Shown being 1 afterwards proves that
    // the choice was not asked for again with each movie.
    DialogAnswerer answer(true, [](QDialog& dialog) {
      auto* compressor = dialog.findChild<QComboBox*>("compressor");
      compressor->setCurrentIndex(compressor->findText("Motion JPEG"));
    });
    // Five of the six rows are checked. The text file gives the message "No movie?", and the
    // second row for a is unchecked, so no Beach-3 appears.
    ASSERT_TRUE(RunJob(
        std::make_shared<ExportThread>(InputFor({a, text, b, c, d, a}, {true, true, true, true, true, false}, out))));
    EXPECT_EQ(answer.Shown, 1);
  }
  EXPECT_EQ(dialogs->Messages, QStringList({"No movie?"}));
  // Stems lose four characters whatever the extension: clip.mpeg gives "clip.", clip.qt gives
  // "cli" and abcd gives an empty stem, hence _conv.mov.
  EXPECT_EQ(Names(out), QStringList({"Beach-1_conv.mov", "Beach-2_conv.mov", "Beach_conv.mov", "_conv.mov",
                                     "cli_conv.mov", "clip._conv.mov"}));
  for (const QString name : {"Beach-2_conv.mov", "cli_conv.mov", "clip._conv.mov", "_conv.mov"}) {
    const ProbedMovie m = ProbeMovie(out + "/" + name);
    EXPECT_EQ(m.videoCodec, "mjpeg") << name.toStdString();
    EXPECT_EQ(m.majorBrand, "qt  ");
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(out + "/" + name).constData(), &st), 0);
    // The mask can only be read by setting it, so it is set to 0 and put back at once. With a mask
    // of 022 the expected mode is 0644, as for any newly created file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  }
  EXPECT_TRUE(QFile::exists(ExportSettingsPath()));
  EXPECT_TRUE(Module1.ExportSettings.contains("video.codec=mjpeg"));
  EXPECT_EQ(FakeExportWindow::Existing(), nullptr);
  EXPECT_EQ(ProgressWindow::Existing(), nullptr);
  EXPECT_TRUE(ProgressShown());
  EXPECT_EQ(Module1.numToExport, 0);
  EXPECT_EQ(Module1.numToExportCompleted, 0);

  // The next job's dialog opens with them.
  QString shownCompressor;
  // This dialog is cancelled: only the compressor it opens with matters.
  DialogAnswerer again(
      false, [&](QDialog& dialog) { shownCompressor = dialog.findChild<QComboBox*>("compressor")->currentText(); });
  ASSERT_TRUE(RunJob(std::make_shared<ExportThread>(InputFor({a}, {true}, out))));
  EXPECT_EQ(shownCompressor, "Motion JPEG");
}

TEST_F(ExportJobs, IPodNamesTheSourceFolderAndTheUsersScratchName) {
  // The source folder is also the destination, so the sources themselves are at risk of being
  // overwritten.
  const QString source = fx.Path("src");
  QDir().mkpath(source);
  const QString a = Clip("src/ABCD.m4v"), b = Clip("src/clip.mp4");
  const QByteArray before = Bytes(b);
  // A user's file that happens to have the scratch name must be neither replaced nor removed.
  QFile user(source + "/scratchV_Export.mp4");
  ASSERT_TRUE(user.open(QIODevice::WriteOnly));
  user.write("a user's own file");
  user.close();
  ASSERT_TRUE(RunJob(std::make_shared<ExportiPodThread>(
      InputFor({a, b}, {true, true}, source, iPodPresetText("512x384 (TV)", "High")))));
  EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join("|").toStdString();
  EXPECT_EQ(Names(source),
            QStringList({"ABCD.m4v", "ABCD_iPod.mp4", "clip.mp4", "clip_iPod.mp4", "scratchV_Export.mp4"}));
  EXPECT_EQ(Bytes(b), before);
  EXPECT_EQ(Bytes(source + "/scratchV_Export.mp4"), "a user's own file");
  const ProbedMovie m = ProbeMovie(source + "/clip_iPod.mp4");
  EXPECT_EQ(m.width, 512);
  EXPECT_EQ(m.videoProfile, "Main");
  EXPECT_EQ(m.majorBrand, "isom");
  EXPECT_TRUE(Module1.ExportSettings.isEmpty()); // the iPod export keeps no settings
  EXPECT_FALSE(QFile::exists(ExportSettingsPath()));
}

TEST_F(ExportJobs, CancelDuringTheSecondOfFourKeepsTheFirstAndLeavesNoScratch) {
  // The second clip comes from Long, so that its conversion can be caught while it is still going
  // on.
  const QString a = Clip("one.mov"), b = Long("two.mov"), c = Clip("three.mov"), d = Clip("four.mov");
  QFile user(out + "/scratchV_Export.mov");
  ASSERT_TRUE(user.open(QIODevice::WriteOnly));
  user.write("mine");
  user.close();
  QTimer presser;
  presser.setInterval(5);
  bool refused = false;
  // The timer fires from the event loop while RunJob waits. It does nothing until the second movie
  // is being processed and Cancel can be pushed.
  QObject::connect(&presser, &QTimer::timeout, [&] {
    ProgressWindow* window = ProgressWindow::Existing();
    if (!window || window->ProgressStatic().Text() != "Processing: two.mov" || !window->CancelButton().Visible())
      return;
    // A window manager's close is refused while the job runs.
    window->Close();
    // Checked before Cancel is pushed, since the cancel closes the window too.
    refused = ProgressWindow::Existing() == window && !window->IsClosed();
    window->CancelButton().Push();
  });
  presser.start();
  DialogAnswerer answer(true);
  ASSERT_TRUE(RunJob(std::make_shared<ExportThread>(InputFor({a, b, c, d}, {true, true, true, true}, out))));
  EXPECT_TRUE(refused);
  EXPECT_EQ(dialogs->Messages, QStringList({"Movie Export canceled."}));
  // The finished first movie stays, the second leaves nothing, and the third and fourth are not
  // exported.
  EXPECT_EQ(Names(out), QStringList({"one_conv.mov", "scratchV_Export.mov"}));
  EXPECT_EQ(Bytes(out + "/scratchV_Export.mov"), "mine");
  EXPECT_EQ(FakeExportWindow::Existing(), nullptr);
  EXPECT_EQ(ProgressWindow::Existing(), nullptr);
  EXPECT_FALSE(Module1.CancelExport);
  // The cancelled conversion lets go of its file once it has wound down, with no export after it.
  EXPECT_TRUE(WaitUntil([&] { return DescriptorsInto(out) == 0; }, 60000));
}

TEST_F(ExportJobs, AWriteFailureLeavesNoScratchAndTheNextMovieGoesOn) {
  const QString a = Clip("a.mov"), b = Clip("b.mov");
  QFile user(out + "/scratchV_Export.mp4");
  ASSERT_TRUE(user.open(QIODevice::WriteOnly));
  user.write("mine");
  user.close();
  // By default this signal ends the process when a file grows past the limit. Once it is ignored,
  // the write fails with EFBIG instead, which is 27 on Linux and appears as -27 in the messages.
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Only the soft limit is lowered; the hard limit stays, so the old value can be put back without
  // privileges.
  struct rlimit small = old;
  small.rlim_cur = 16 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and asserted later, because a failed assertion here would leave the test
  // with the small limit still set.
  const bool ran = RunJob(std::make_shared<ExportiPodThread>(InputFor({a, b}, {true, true}, out, iPod320x240Best())));
  ::setrlimit(RLIMIT_FSIZE, &old);
  ASSERT_TRUE(ran);
  // Two messages show that the second movie was tried after the first had failed.
  EXPECT_EQ(dialogs->Messages, QStringList({"Error on converting movie: -27", "Error on converting movie: -27"}));
  EXPECT_EQ(Names(out), QStringList({"scratchV_Export.mp4"}));
  EXPECT_EQ(Bytes(out + "/scratchV_Export.mp4"), "mine");
}

TEST_F(ExportJobs, OneJobAtATimeAndPagingChangesNothing) {
  const QString a = Clip("a.mov"), b = Clip("b.mov");
  Module1.MovieFolderitem.Redim(1);
  Module1.MovieFolderitem(0) = FolderItem(a);
  Module1.MovieFolderitem(1) = FolderItem(b);
  auto first = std::make_shared<ExportiPodThread>(InputFor({a, b}, {true, true}, out, iPod320x240Min()));
  ASSERT_TRUE(ExportJob::Start(first));
  // No event loop has run since the first Start, so that job still holds the place and the second
  // is refused.
  EXPECT_FALSE(ExportJob::Start(std::make_shared<ExportiPodThread>(InputFor({b}, {true}, out, iPod320x240Min()))));
  // The user pages on (or loads another folder) while it runs.
  Module1.MovieFolderitem(0) = FolderItem(fx.Text("other.txt"));
  Module1.FirstMovie = 1;
  ASSERT_TRUE(WaitUntil([] { return !ExportJob::Running(); }, 180000));
  EXPECT_TRUE(dialogs->Messages.isEmpty());
  // Both names come from the input given at the start, not from the rows changed in Module1
  // meanwhile.
  EXPECT_EQ(Names(out), QStringList({"a_iPod.mp4", "b_iPod.mp4"}));
}

TEST_F(ExportJobs, QuittingCancelsTheConversionAndRemovesItsScratch) {
  const QString b = Long("long.mov");
  ASSERT_TRUE(ExportJob::Start(std::make_shared<ExportiPodThread>(InputFor({b}, {true}, out, iPod320x240Min()))));
  // The scratch file is open, and has no name to be seen.
  ASSERT_TRUE(WaitUntil([&] { return DescriptorsInto(out) > 0; }, 60000));
  // A descriptor is open in the folder and yet the listing is empty, which is how an unnamed file
  // looks.
  EXPECT_TRUE(Names(out).isEmpty());
  // The checks that follow run without the event loop, so the file must be closed by the time this
  // call returns.
  ExportJob::CancelForQuit();
  EXPECT_TRUE(Names(out).isEmpty());
  EXPECT_EQ(DescriptorsInto(out), 0);
  // What is left of the job winds down quietly, and its windows may close.
  EXPECT_FALSE(ExportJob::Running());
  EXPECT_TRUE(WaitUntil([] { return !ProgressWindow::Existing() && !FakeExportWindow::Existing(); }));
  EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join("|").toStdString();
  EXPECT_TRUE(Names(out).isEmpty());
}

// The count is fixed and does not look for a dot, so clip.mpeg keeps its dot and clip.qt loses a
// letter of its name. Four characters or fewer leave an empty stem.
TEST(ExportNaming, StemDropsFourCharacters) {
  EXPECT_EQ(ExportStem("Beach.mov"), "Beach");
  EXPECT_EQ(ExportStem("clip.mpeg"), "clip.");
  EXPECT_EQ(ExportStem("clip.qt"), "cli");
  EXPECT_EQ(ExportStem("abcde"), "a");
  EXPECT_EQ(ExportStem("abcd"), "");
  EXPECT_EQ(ExportStem("ab"), "");
  // Characters as shown: one outside the basic plane, an emoji with its skin tone, a letter with
  // its accent each count as one, and none is cut in half.
  const QString thumb = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
  // Four bytes in UTF-8 and two QChars in a QString, so counting QChars would count it twice.
  const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
  // Two QChars, the letter and its combining accent, that are shown as one character.
  const QString accented = QString("e") + QChar(0x0301);
  EXPECT_EQ(ExportStem("ab" + thumb + ".qt"), "ab");
  EXPECT_EQ(ExportStem("Song " + clef + ".mov"), "Song " + clef);
  EXPECT_EQ(ExportStem("x" + clef + clef + clef + clef), "x");
  // The accented letter, d, c and b are dropped. Counting QChars would take the last four of six
  // and leave "ab".
  EXPECT_EQ(ExportStem("abcd" + accented), "a");
  EXPECT_EQ(ExportStem(thumb + thumb + thumb + thumb), "");
}

// A destination folder's names as the file system has them.
QList<QByteArray> RawNames(const QByteArray& folder) {
  QList<QByteArray> names;
  if (DIR* dir = ::opendir(folder.constData())) {
    while (dirent* entry = ::readdir(dir))
      if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0) names << entry->d_name;
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ExportJobs, ASourceNamedWithTheLongestNameIsExportedUnderAShortenedName) {
  // 255 bytes each: plain letters, and two-byte letters whose cut falls inside a character.
  const QString plain = QString(251, 'a') + ".mov";
  // 125 letters of two bytes, the x and .mov: 250 + 1 + 4 = 255.
  const QString wide = QString(125, QChar(0xE9)) + "x.mov";
  const QString thumb = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
  QString emoji;
  // Each emoji takes 8 bytes, so the loop stops at 31 of them: 248 + 4 is 252, and one more would
  // give 260. Three z then fill the name up to 255.
  while (QFile::encodeName(emoji + thumb).size() + 4 <= 255)
    emoji += thumb;
  emoji += QString(255 - 4 - QFile::encodeName(emoji).size(), 'z') + ".mov";
  ASSERT_EQ(QFile::encodeName(plain).size(), 255);
  ASSERT_EQ(QFile::encodeName(wide).size(), 255);
  ASSERT_EQ(QFile::encodeName(emoji).size(), 255);
  const QString a = Clip(plain), b = Clip(wide), c = Clip(emoji);
  // Twice, so the second names carry their number.
  for (int round = 0; round < 2; ++round)
    ASSERT_TRUE(
        RunJob(std::make_shared<ExportiPodThread>(InputFor({a, b, c}, {true, true, true}, out, iPod320x240Min()))));
  EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join("|").toStdString();
  // The ending _iPod.mp4 takes 9 of the 255 bytes and leaves 246, which is 123 two-byte letters.
  // With "-1" there is room for 244, or 122 letters.
  const QByteArray wideStem = QFile::encodeName(QString(123, QChar(0xE9)));
  QList<QByteArray> expected = {QByteArray(246, 'a') + "_iPod.mp4", QByteArray(244, 'a') + "-1_iPod.mp4",
                                wideStem + "_iPod.mp4", wideStem.left(244) + "-1_iPod.mp4"};
  const QList<QByteArray> names = RawNames(QFile::encodeName(out));
  // Three movies in each of two rounds, none replacing another.
  ASSERT_EQ(names.size(), 6);
  for (const QByteArray& name : names) {
    EXPECT_LE(name.size(), 255);
    EXPECT_TRUE(name.endsWith("_iPod.mp4")) << name.toStdString();
    // Whole characters only: the name reads back as it is.
    EXPECT_EQ(QFile::encodeName(QFile::decodeName(name)), name) << name.toStdString();
    // Names that are found are struck off, so whatever stays in expected was not written.
    expected.removeAll(name);
  }
  EXPECT_TRUE(expected.isEmpty()) << expected.size() << " names missing";
  // The emoji name keeps whole emojis with their tone, the "-1" included.
  int emojiNames = 0;
  for (const QByteArray& name : names) {
    const QString shown = QFile::decodeName(name);
    if (!shown.startsWith(thumb)) continue;
    ++emojiNames;
    QString rest = shown;
    // Whole emojis are taken off the front. Half of one, or one without its tone, would remain in
    // rest and fail the comparison. At most 30 fit, since 31 need 248 of the 246 bytes.
    while (rest.startsWith(thumb))
      rest.remove(0, thumb.size());
    EXPECT_TRUE(rest == "_iPod.mp4" || rest == "-1_iPod.mp4") << shown.toStdString();
  }
  EXPECT_EQ(emojiNames, 2);
}

// The movie fails as after any other error: a message in words, no scratch left, the next row exported
// and the progress window closed at the end of the job.
TEST_F(ExportJobs, EveryNumberedNameTakenEndsTheExportWithAMessage) {
  const QString a = Clip("Beach.mov"), b = Clip("clip.mov");
  std::vector<QByteArray> taken = {QFile::encodeName(out + "/Beach_iPod.mp4")};
  // Together with the name without a number, this takes MaxNameTries names, so every try for
  // Beach.mov meets an existing file.
  for (int n = 1; n < ScratchFile::MaxNameTries; ++n)
    taken.push_back(QFile::encodeName(out + "/Beach-" + QString::number(n) + "_iPod.mp4"));
  for (const QByteArray& path : taken)
    ::close(::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644));
  const QStringList before = Names(out);
  ASSERT_TRUE(RunJob(std::make_shared<ExportiPodThread>(InputFor({a, b}, {true, true}, out, iPod320x240Min()))));
  EXPECT_EQ(dialogs->Messages,
            QStringList({"Error on converting movie: no free name was left for it in the chosen folder."}));
  // Only the second movie adds a file; the names that were taken are all still there.
  EXPECT_EQ(Names(out), QStringList(before) << "clip_iPod.mp4");
  EXPECT_EQ(ProgressWindow::Existing(), nullptr);
  EXPECT_EQ(FakeExportWindow::Existing(), nullptr);
  EXPECT_EQ(Module1.numToExport, 0);
  EXPECT_FALSE(ExportJob::Running());
}

TEST_F(ExportJobs, AFolderWhoseNameIsNotUtf8KeepsItsBytes) {
  // These two bytes do not form valid UTF-8 here, so a path that went through a QString could come
  // back changed.
  const QByteArray folder = QFile::encodeName(fx.Dir()) + "/caf\xE9 \xFF";
  ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
  const QString made = Clip("clip.mov");
  const QByteArray source = folder + "/clip.mov";
  // The clip is made under an ordinary path and moved with the system call, which takes the bytes
  // as they are.
  ASSERT_EQ(::rename(QFile::encodeName(made).constData(), source.constData()), 0);
  // The row is checked but has no file yet; the file and the destination are filled in below from
  // native bytes.
  ExportJobInput input = InputFor({}, {true}, out, iPod320x240Min());
  input.files = {FolderItem::FromNative(source)};
  input.destination = FolderItem::FromNative(folder);
  ASSERT_TRUE(RunJob(std::make_shared<ExportiPodThread>(input)));
  EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join("|").toStdString();
  EXPECT_EQ(RawNames(folder), (QList<QByteArray>{"clip.mov", "clip_iPod.mp4"}));
  // An MP4 file begins with a four-byte size followed by the box type, so bytes 4 to 7 must read
  // ftyp.
  char head[8] = {};
  const int fd = ::open((folder + "/clip_iPod.mp4").constData(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::read(fd, head, sizeof head), 8);
  ::close(fd);
  EXPECT_EQ(QByteArray(head + 4, 4), "ftyp");
}

} // namespace

namespace {

// Run only by the kill test, in a child process that it kills.
TEST_F(ExportJobs, DISABLED_ChildExports) {
  // The source and the destination folder are passed by the parent. Without them, as when disabled
  // tests are run by hand, the test is skipped.
  const QStringList args = ChildArgs();
  if (args.size() < 2) GTEST_SKIP() << "run by the kill test";
  RunJob(std::make_shared<ExportiPodThread>(InputFor({args[0]}, {true}, args[1], iPod320x240Min())));
}

TEST_F(ExportJobs, AnExportKilledInTheMiddleLeavesTheFolderAsItWas) {
  const QString source = Long("long.mov");
  QTemporaryDir disk(QDir::tempPath() + "/kavindo-kill-XXXXXX");
  // /dev/shm is normally held in memory, so the export is tried there as well as on the file
  // system of the temporary folder.
  QTemporaryDir shm("/dev/shm/kavindo-kill-XXXXXX");
  for (const QString& root : {disk.path(), shm.path()}) {
    SCOPED_TRACE(root.toStdString());
    const QString destination = root + "/out";
    QDir().mkpath(destination);
    // The folder starts with a file in it, so the comparison also shows whether existing contents
    // were touched.
    QFile::copy(source, destination + "/long.mov");
    const QStringList before = Listing(destination);
    ASSERT_TRUE(KillChildWhileItWritesInto("ExportJobs.DISABLED_ChildExports", {source, destination}, destination));
    // A killed process runs no clean-up of its own. An unnamed file disappears when its last
    // descriptor closes, so nothing should be left to list.
    EXPECT_EQ(Listing(destination), before);
  }
}

TEST_F(ExportJobs, WithoutUnnamedFilesLinksOrTheFlagTheExportIsNamedAndLeavesNoScratch) {
  using namespace FileSystemForTests;
  const QString a = Clip("a.mov");
  // Takes the first name, so that even without these file system features an existing file must be
  // noticed and kept.
  QFile::copy(a, out + "/a_iPod.mp4");
  const Lacking lacking(NoReplaceRename | NoLinks | NoUnnamedFiles);
  // The same movie is exported twice, which has to give the numbers 1 and 2.
  ASSERT_TRUE(RunJob(std::make_shared<ExportiPodThread>(InputFor({a, a}, {true, true}, out, iPod320x240Min()))));
  EXPECT_TRUE(dialogs->Messages.isEmpty()) << dialogs->Messages.join("|").toStdString();
  EXPECT_EQ(Names(out), QStringList({"a-1_iPod.mp4", "a-2_iPod.mp4", "a_iPod.mp4"}));
  // The width shows that the file under the final name is a readable movie, not just a reserved
  // name.
  EXPECT_EQ(ProbeMovie(out + "/a-2_iPod.mp4").width, 320);
}

} // namespace
