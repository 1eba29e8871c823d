/*
 * Drives the settings window through its controls, key events and button actions, then compares
 * Module1, the preferences file and the scripted dialogs with what each way of closing should
 * leave. The window is reached through the browser window's preferences action, so the fixture
 * brings that window up first. Values flow from Module1 into the controls on opening and back out
 * on OK, while a chosen library waits in tempiPhotoAlias until OK stores it. Closing ends a
 * window's life, so tests look it up again through Existing() or Open() and let the event loop run
 * between windows.
 */
#include "shell/SettingsWindow.h"
#include "browser/MainWindow.h"
#include "platform/framework/Basics.h"
#include "shell/Module1.h"
#include "shell/UpdateCheck.h"
#include "support/EventLoop.h"
#include "support/PrefsBytes.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {
// Returns the folder, not the file, because the chooser is handed folders; callers append
// "/AlbumData.xml" when they need the file. The QFile closes on return, so the file is complete on
// disk before a test uses it.
QString makeLibrary(const QString& name) {
  const QString folder = TestEnvironment::Home() + "/" + name;
  QDir().mkpath(folder);
  QFile f(folder + "/AlbumData.xml");
  f.open(QIODevice::WriteOnly);
  f.write("<plist/>");
  return folder;
}

// The paragraph break is two carriage returns, not newlines, and the message is compared as a
// whole string.
QString sorry() {
  return "Sorry" + Chr(13) + Chr(13) + "We could not find the AlbumData.xml file inside the iPhoto Library folder.";
}

class Settings : public testing::Test {
protected:
  void SetUp() override {
    ScriptedDialogs::Install();
    // Counts beeps instead of sounding them. The lambda holds this fixture's pointer, which is why
    // TearDown takes it out again before the fixture goes.
    SetBeeperForTesting([this] { ++beeps_; });
    main_ = &MainWindow::Instance();
    // The check the browser window started is over, so each test sees only its own.
    ASSERT_TRUE(WaitUntil([] { return !UpdateCheck::UnderWay(); }));
  }
  void TearDown() override {
    SetBeeperForTesting(nullptr);
    // Asks for the window anew instead of using main_, because a test may have closed the one
    // main_ points to.
    if (MainWindow* w = MainWindow::Existing()) w->Close();
    RunEventLoop();
  }
  // The reference is good only until that window closes; a test that closes and reopens has to
  // call this again.
  SettingsWindow& Open() {
    main_->_FilePreferences_Action();
    return *SettingsWindow::Existing();
  }

  MainWindow* main_ = nullptr;
  int beeps_ = 0;
};
} // namespace

TEST_F(Settings, OpensShowingTheSettings) {
  struct Case {
    bool slideAuto, moveOnDrag, hideControls, showInfo, rollover, deep, autoCheck;
    int still;
  };
  // The second case is the exact opposite of the first in every flag, so a control stuck on one
  // value fails in one of the two. The durations 3 and 250 cover a single digit and the field's
  // full three characters.
  for (const Case& c : {Case{true, false, false, true, true, true, true, 3},
                        Case{false, true, true, false, false, false, false, 250}}) {
    Module1.SlideShowIsAuto = c.slideAuto;
    Module1.MoveFilesOnDrag = c.moveOnDrag;
    Module1.HideControlsWindow = c.hideControls;
    Module1.ShowMovieInfo = c.showInfo;
    Module1.PlayOnRollover = c.rollover;
    Module1.CrawlDeep = c.deep;
    Module1.AutoCheckVersion = c.autoCheck;
    Module1.SlideshowStillDuration = c.still;
    // Mixed case, a double space and a trailing space show that the text appears as stored,
    // neither trimmed nor tidied.
    Module1.ExtensionsString = "JPG  txt ";
    SettingsWindow& s = Open();
    SCOPED_TRACE(c.slideAuto);
    EXPECT_EQ(s.Title(), "Settings");
    EXPECT_EQ(s.Width(), 424);
    EXPECT_EQ(s.Height(), 613);
    EXPECT_EQ(s.AutoSlideRadioButton().Value(), c.slideAuto);
    EXPECT_EQ(s.LoopRadioButton().Value(), !c.slideAuto);
    EXPECT_EQ(s.DragMoveRadiobutton().Value(), c.moveOnDrag);
    EXPECT_EQ(s.DragCopyRadiobutton().Value(), !c.moveOnDrag);
    EXPECT_EQ(s.HideControlsCheckbox().Value(), c.hideControls);
    EXPECT_EQ(s.ShowMovieInfoCheckbox().Value(), c.showInfo);
    EXPECT_EQ(s.PlayOnRolloverCheckbox().Value(), c.rollover);
    EXPECT_EQ(s.SearchInFoldersCheckbox().Value(), c.deep);
    EXPECT_EQ(s.AutoCheckVersionCheckbox().Value(), c.autoCheck);
    EXPECT_EQ(s.StillDurationField().Text(), QString::number(c.still));
    EXPECT_EQ(s.ExtEditfield().Text(), "JPG  txt ");
    EXPECT_EQ(s.iPhotoPathField().Text(), "");
    // Holds only a choice made in this window, so it starts empty whatever Module1 has stored.
    EXPECT_EQ(s.tempiPhotoAlias, "");
    // In Qt a single ampersand marks a mnemonic; the doubled one is what puts a literal "&" on
    // screen.
    EXPECT_EQ(s.GroupBox5().Caption(), "Drag && Drop");
    EXPECT_EQ(s.AutoCheckVersionCheckbox().Widget()->toolTip(),
              "Allows Vellmar to check the Internet for program updates.");
    EXPECT_EQ(s.PushButton2().Widget()->toolTip(), "Restores all program settings to their defaults.");
    // The casts depend on the native widgets behind the fields: a QLineEdit for the duration, a
    // QPlainTextEdit for the path and the extensions. Changing one of those means changing its
    // cast here.
    EXPECT_EQ(static_cast<QLineEdit*>(s.StillDurationField().Widget())->maxLength(), 3);
    EXPECT_TRUE(static_cast<QPlainTextEdit*>(s.iPhotoPathField().Widget())->isReadOnly());
    EXPECT_EQ(static_cast<QPlainTextEdit*>(s.ExtEditfield().Widget())->verticalScrollBarPolicy(),
              Qt::ScrollBarAlwaysOn);
    s.Close();
    RunEventLoop();
  }
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
}

TEST_F(Settings, TheLibraryPathShowsOnlyWhenItsRecordLeadsToAFile) {
  const QString folder = makeLibrary("Library");
  // The record is made while the file exists, so it can be resolved when the window opens.
  Module1.iPhotoAlias = main_->CreateAliasRecord(FolderItem(folder + "/AlbumData.xml"));
  SettingsWindow& s = Open();
  EXPECT_EQ(s.iPhotoPathField().Text(), folder + "/AlbumData.xml");
  s.Close();
  RunEventLoop();

  // Taken before the file is removed, as the value OK must leave untouched.
  const QString stored = Module1.iPhotoAlias;
  ASSERT_TRUE(QFile::remove(folder + "/AlbumData.xml"));
  SettingsWindow& gone = Open();
  EXPECT_EQ(gone.iPhotoPathField().Text(), "");
  // Nothing was chosen in this window, so tempiPhotoAlias is empty; OK must not store that
  // emptiness over a record whose file may only be away for now.
  gone.PushButton1_Action();
  EXPECT_EQ(Module1.iPhotoAlias, stored) << "OK keeps the record it could not show";
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty());
}

TEST_F(Settings, OkStoresEveryControlWritesTheFileAndCloses) {
  struct Case {
    const char* typed;
    int stored;
  };
  // Leading zeros drop out ("007" gives 7), an empty text and a negative number both give 0, and
  // "12x" keeps the digits before the letter, 12.
  for (const Case& c : {Case{"007", 7}, Case{"", 0}, Case{"-5", 0}, Case{"12x", 12}}) {
    SCOPED_TRACE(c.typed);
    // Removed on each pass, so the file found at the end was written by this OK and not by an
    // earlier one.
    QFile::remove(PrefsPath());
    SettingsWindow& s = Open();
    s.LoopRadioButton().SetValue(true);
    s.DragMoveRadiobutton().SetValue(true);
    s.HideControlsCheckbox().SetValue(true);
    s.ShowMovieInfoCheckbox().SetValue(false);
    s.PlayOnRolloverCheckbox().SetValue(false);
    s.SearchInFoldersCheckbox().SetValue(false);
    s.AutoCheckVersionCheckbox().SetValue(false);
    s.ExtEditfield().SetText(" mov\nAVI ");
    s.StillDurationField().SetText(c.typed); // as pasted: the key filter never sees it
    s.PushButton1_Action();
    // The push has closed the window, so from here on only Module1 and the file are read, not s.
    EXPECT_EQ(Module1.SlideshowStillDuration, c.stored);
    EXPECT_FALSE(Module1.SlideShowIsAuto);
    EXPECT_TRUE(Module1.MoveFilesOnDrag);
    EXPECT_TRUE(Module1.HideControlsWindow);
    EXPECT_FALSE(Module1.ShowMovieInfo);
    EXPECT_FALSE(Module1.PlayOnRollover);
    EXPECT_FALSE(Module1.CrawlDeep);
    EXPECT_FALSE(Module1.AutoCheckVersion);
    EXPECT_EQ(Module1.ExtensionsString, " mov\nAVI ");
    EXPECT_FALSE(UpdateCheck::UnderWay());
    EXPECT_EQ(SettingsWindow::Existing(), nullptr);
    EXPECT_TRUE(QFile::exists(PrefsPath()));
    RunEventLoop();
  }
}

TEST_F(Settings, OkWithAutoCheckOnStartsACheckEachTime) {
  // The second pass opens with the box already on, so the check must follow from the setting being
  // on at OK, not from its being switched on.
  for (int i = 0; i < 2; ++i) {
    SettingsWindow& s = Open();
    s.AutoCheckVersionCheckbox().SetValue(true);
    s.PushButton1_Action();
    EXPECT_TRUE(UpdateCheck::UnderWay()) << i;
    ASSERT_TRUE(WaitUntil([] { return !UpdateCheck::UnderWay(); }));
  }
}

TEST_F(Settings, TheDurationFieldTakesDigitsAndEditingKeysOnly) {
  SettingsWindow& s = Open();
  struct Case {
    QString key;
    bool refused;
  };
  // The space (32) lies just above the control code 31 and "~" (126) just below 127, so the
  // refused range is tested at both of its ends.
  const Case cases[] = {{"0", false},     {"9", false},     {"a", true},      {" ", true},     {".", true},
                        {"-", true},      {"~", true},      {Chr(8), false},  {Chr(9), false}, {Chr(13), false},
                        {Chr(28), false}, {Chr(31), false}, {Chr(127), false}};
  int expectedBeeps = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    // A true result means the handler has swallowed the key, so the field never receives it.
    EXPECT_EQ(s.StillDurationField_KeyDown(c.key), c.refused);
    // The bool adds 1 for a refused key and 0 otherwise; the five refused keys bring the count to
    // 5, and an accepted key must not beep.
    expectedBeeps += c.refused;
    EXPECT_EQ(beeps_, expectedBeeps);
  }

  QWidget* field = s.StillDurationField().Widget();
  s.StillDurationField().SetText("");
  // The same filter through real key events: "a", "-", "." and the space are refused, 1, 2 and 3
  // fill the field, and the 4 is cut off by the length limit.
  QTest::keyClicks(field, "1a-2. 34");
  EXPECT_EQ(s.StillDurationField().Text(), "123") << "three characters at most";
  // From "123", Backspace leaves "12", Left moves the cursor between the two digits, and Delete
  // takes the 2, leaving "1".
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClick(field, Qt::Key_Left);
  QTest::keyClick(field, Qt::Key_Delete);
  EXPECT_EQ(s.StillDurationField().Text(), "1");
}

TEST_F(Settings, ReturnAndEnterPressOk) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    SettingsWindow& s = Open();
    s.StillDurationField().SetText("45");
    // The keypad's Enter carries the keypad modifier in Qt, so it is sent the way a keyboard would
    // send it.
    QTest::keyClick(s.StillDurationField().Widget(), key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_EQ(SettingsWindow::Existing(), nullptr) << key;
    EXPECT_EQ(Module1.SlideshowStillDuration, 45);
    // Cleared so that the 45 seen on the second pass can only come from that pass's own key.
    Module1.SlideshowStillDuration = 0;
    RunEventLoop();
  }
  SettingsWindow& s = Open();
  QTest::keyClick(s.ExtEditfield().Widget(), Qt::Key_Return);
  EXPECT_EQ(SettingsWindow::Existing(), &s) << "in the extensions field Return is a new line";
  s.Close();
}

TEST_F(Settings, TheStillDurationSetIsTheOneTheNextStartShows) {
  // "0" shows that a stored zero survives the round trip and is not taken for a missing value,
  // which would bring back the default of 3.
  for (const char* typed : {"0", "12"}) {
    SettingsWindow& s = Open();
    s.StillDurationField().SetFocus();
    // Keys go to the native window instead of the widget, so they reach the field through keyboard
    // focus as real typing does. That is why the field takes the focus first.
    QWindow* window = s.Native()->windowHandle();
    ASSERT_NE(window, nullptr);
    // The field holds three characters at most.
    QTest::keyClick(window, Qt::Key_End);
    for (int i = 0; i < 3; ++i)
      QTest::keyClick(window, Qt::Key_Backspace);
    for (const char* c = typed; *c; ++c)
      QTest::keyClick(window, *c);
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_EQ(SettingsWindow::Existing(), nullptr) << typed;
    main_->Close();
    RunEventLoop();

    // Together with closing the browser window this imitates a restart: the state in memory is
    // gone, so the duration read below has to come from the file.
    Module1 = ModuleState();
    // The old window has been closed, and Open() goes through main_, so the pointer must be
    // renewed before it is used again.
    main_ = &MainWindow::Instance();
    EXPECT_EQ(Module1.SlideshowStillDuration, QString(typed).toInt()) << typed;
    EXPECT_EQ(Open().StillDurationField().Text(), typed);
    SettingsWindow::Existing()->Close();
    RunEventLoop();
  }
  QFile::remove(PrefsPath());
}

TEST_F(Settings, EachGroupBoxHoldsItsOwnRadioGroup) {
  SettingsWindow& s = Open();
  // The clicks below prove something only from this starting state, so the test stops here if it
  // differs.
  ASSERT_TRUE(s.AutoSlideRadioButton().Value());
  ASSERT_TRUE(s.DragCopyRadiobutton().Value());
  QTest::mouseClick(s.LoopRadioButton().Widget(), Qt::LeftButton);
  EXPECT_TRUE(s.LoopRadioButton().Value());
  EXPECT_FALSE(s.AutoSlideRadioButton().Value());
  // Qt makes radio buttons exclusive among those that share a parent widget; with one parent for
  // both groups, the click on Loop would have turned Copy off as well.
  EXPECT_TRUE(s.DragCopyRadiobutton().Value()) << "the other group is left alone";
  QTest::mouseClick(s.DragMoveRadiobutton().Widget(), Qt::LeftButton);
  EXPECT_TRUE(s.DragMoveRadiobutton().Value());
  EXPECT_FALSE(s.DragCopyRadiobutton().Value());
  EXPECT_TRUE(s.LoopRadioButton().Value());
  QTest::mouseClick(s.DragMoveRadiobutton().Widget(), Qt::LeftButton);
  EXPECT_TRUE(s.DragMoveRadiobutton().Value()) << "a click never turns a button off";
  s.Close();
}

TEST_F(Settings, RestoreDefaultsResetsEverythingAndWrites) {
  // Each value is moved off its default first, so that the reset can be seen.
  Module1.SlideShowIsAuto = false;
  Module1.MoveFilesOnDrag = true;
  Module1.HideControlsWindow = true;
  Module1.SlideshowStillDuration = 99;
  Module1.ExtensionsString = "X";
  main_->AutoNumMovies().SetValue(false);
  QFile::remove(PrefsPath());
  SettingsWindow& s = Open();
  // Typed but never stored: the result must be the default 3, neither this 5 nor the earlier 99.
  s.StillDurationField().SetText("5");
  s.PushButton2_Action();
  EXPECT_EQ(SettingsWindow::Existing(), nullptr);
  EXPECT_TRUE(Module1.SlideShowIsAuto);
  EXPECT_FALSE(Module1.MoveFilesOnDrag);
  EXPECT_FALSE(Module1.HideControlsWindow);
  EXPECT_EQ(Module1.SlideshowStillDuration, 3);
  EXPECT_EQ(Module1.ExtensionsString, "JPG TXT PSD PICT TIF PDF PNG RTF GIF");
  // The reset reaches beyond this window, to the page size box in the browser window.
  EXPECT_TRUE(main_->AutoNumMovies().Value());
  EXPECT_TRUE(QFile::exists(PrefsPath()));
}

TEST_F(Settings, TheLibraryChooserTakesOnlyAFolderWithItsAlbumFile) {
  const QString good = makeLibrary("Good");
  const QString empty = TestEnvironment::Home() + "/Empty";
  QDir().mkpath(empty);
  SettingsWindow& s = Open();
  ScriptedDialogs& dialogs = ScriptedDialogs::Current();

  // No file has been scripted yet, so the dialog returns without a choice.
  s.iPhotoSelectButton_Action(); // cancelled
  ASSERT_EQ(dialogs.FolderOptions.size(), 1u);
  EXPECT_EQ(dialogs.FolderOptions[0].Title, "Select iPhoto Library Folder");
  EXPECT_EQ(dialogs.FolderOptions[0].Prompt, "Select iPhoto Library Folder");
  EXPECT_EQ(dialogs.FolderOptions[0].ActionButtonCaption, "Select");
  EXPECT_EQ(dialogs.FolderOptions[0].InitialFolder, FolderItem("/"));
  // This folder was never created, so the dialog hands back a choice that does not exist on disk.
  dialogs.Files.push_back(FolderItem(TestEnvironment::Home() + "/Gone"));
  s.iPhotoSelectButton_Action();
  EXPECT_EQ(s.tempiPhotoAlias, "");
  EXPECT_TRUE(dialogs.Messages.isEmpty()) << "a cancelled dialog and a folder gone are silent";

  dialogs.Files.push_back(FolderItem(good));
  s.iPhotoSelectButton_Action();
  const QString chosen = s.tempiPhotoAlias;
  EXPECT_NE(chosen, "");
  // "nil" is the text Module1 keeps when there is no library, so a real record must differ from it
  // as well as from the empty string.
  EXPECT_NE(chosen, "nil");
  EXPECT_EQ(s.iPhotoPathField().Text(), good + "/AlbumData.xml");

  dialogs.Files.push_back(FolderItem(empty));
  s.iPhotoSelectButton_Action();
  EXPECT_EQ(dialogs.Messages, QStringList{sorry()});
  EXPECT_EQ(s.tempiPhotoAlias, chosen) << "the first choice stays";
  EXPECT_EQ(s.iPhotoPathField().Text(), good + "/AlbumData.xml");

  // Only now does the choice move from tempiPhotoAlias to Module1; decoding it afterwards shows
  // that the stored record still leads to the album file.
  s.PushButton1_Action();
  EXPECT_EQ(Module1.iPhotoAlias, chosen);
  EXPECT_EQ(main_->DecodeAliasRecord(Module1.iPhotoAlias).NativePath(), good + "/AlbumData.xml");
}

TEST_F(Settings, CancelAndTheCloseBoxForgetAChosenLibrary) {
  const QString good = makeLibrary("Good");
  // The first pass uses the Cancel button, the second closes the native window, which reaches the
  // window's closing code by a different route.
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox);
    QFile::remove(PrefsPath());
    SettingsWindow& s = Open();
    ScriptedDialogs::Current().Files.push_back(FolderItem(good));
    s.iPhotoSelectButton_Action();
    ASSERT_NE(s.tempiPhotoAlias, "");
    if (closeBox)
      s.Native()->close();
    else
      s.CancelButton_Action();
    EXPECT_EQ(SettingsWindow::Existing(), nullptr);
    EXPECT_EQ(Module1.iPhotoAlias, "nil");
    EXPECT_FALSE(QFile::exists(PrefsPath()));
    RunEventLoop();
    EXPECT_EQ(Open().tempiPhotoAlias, "") << "the next window starts afresh";
    SettingsWindow::Existing()->Close();
    RunEventLoop();
  }
}

namespace {
// What a desktop font resolution of 144 dpi does to the window's boxes: the style draws the indicators
// and their spacing half as large again, while the texts keep their designed pixel size. Set for the
// application while it lives, the usual style back afterwards.
class LargerIndicators : public QProxyStyle {
public:
  // Wraps a new instance created by name, not the application's current style object: the proxy
  // owns its base style, and QApplication deletes the current one when another is set.
  LargerIndicators() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_CheckBoxLabelSpacing:
    // Multiplying before dividing keeps the half in integer arithmetic: 13 becomes 19, whereas 3 /
    // 2 worked out first would be 1 and change nothing.
    case PM_RadioButtonLabelSpacing: return value * 3 / 2;
    default: return value;
    }
  }
};
struct LargerIndicatorsInUse {
  // The name is read in the initializer, before the body replaces the style. QApplication takes
  // ownership of the new style, so nothing here deletes it.
  LargerIndicatorsInUse() : usual(QApplication::style()->name()) { QApplication::setStyle(new LargerIndicators); }
  ~LargerIndicatorsInUse() { QApplication::setStyle(usual); }
  // A name and not a pointer, because the style object in use before is gone once setStyle has
  // replaced it.
  QString usual;
};
} // namespace

// Every box shows its whole text when the desktop draws larger indicators, and stays inside its group.
TEST_F(Settings, EachBoxShowsItsWholeTextWithTheDesktopsLargerIndicators) {
  // Must come before Open(), so that the window is built and measured under the larger indicators.
  const LargerIndicatorsInUse larger;
  SettingsWindow& s = Open();
  int boxes = 0;
  for (const auto& control : s.Controls()) {
    if (!dynamic_cast<CheckBox*>(control.get()) && !dynamic_cast<RadioButton*>(control.get())) continue;
    SCOPED_TRACE(control->Name().toStdString());
    ++boxes;
    // The size hint is the width the style needs for indicator, spacing and text; anything above
    // the designed width would cut the text off.
    EXPECT_LE(control->Widget()->sizeHint().width(), control->Width());
    EXPECT_EQ(control->Widget()->width(), control->Width());
    const Control* group = control->Parent();
    ASSERT_NE(group, nullptr);
    EXPECT_LE(control->Left() + control->Width(), group->Left() + group->Width());
  }
  // Four radio buttons and five checkboxes. The count keeps the loop from passing because it found
  // nothing to measure.
  EXPECT_EQ(boxes, 9);
  s.Close();
  RunEventLoop();
}
