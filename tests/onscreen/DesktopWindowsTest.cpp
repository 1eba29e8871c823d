#include "browser/GridHelpers.h"
#include "export/BatchRenameWindow.h"
#include "export/ExportWindow.h"
#include "export/ExportiTunesWindow.h"
#include "export/ProgressWindow.h"
#include "platform/framework/Dialogs.h"
#include "playback/ControlsWindow.h"
#include "playback/SingleWindow.h"
#include "shell/Module1.h"
#include "shell/PrefsFile.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/ParentWindow.h"
#include "support/RealDisplay.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

// Windows and keys as the desktop gives them: activation, the menu's keys in a text field, what the window
// manager lets the user do to a fixed window, and where windows open.
namespace {
// The browser with the folder's movies on its page, in front and holding the keys.
MainWindow& browserWith(const QString& folder) {
  MainWindow& w = OpenBrowserWithCells();
  w.LoadNewMovies(FolderItem(folder));
  EXPECT_TRUE(RealDisplay::WaitForFrame(w.Native()));
  w.Native()->activateWindow();
  EXPECT_TRUE(WaitUntil([&] { return w.Native()->isActiveWindow(); }));
  return w;
}

bool holdsTheKeys(const Window& window) {
  return window.Native()->isActiveWindow() && RealDisplay::FocusWindow() == window.Native()->winId();
}

// A size of WM_NORMAL_HINTS as xprop prints it ("program specified maximum size: 300 by 475").
QSize hintedSize(const QString& hints, const QString& which) {
  const QRegularExpression pattern(QString("program specified %1 size: (\\d+) by (\\d+)").arg(which));
  const auto match = pattern.match(hints);
  return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
}

// What a user does to maximize a window here: a double click on its title bar, so far along it.
void doubleClickTitleBar(const QWidget* topLevel, double along) {
  const QRect frame = RealDisplay::FrameOnScreen(topLevel);
  const QRect client = RealDisplay::ClientOnScreen(topLevel);
  const QPoint at(frame.left() + int(frame.width() * along), (frame.top() + client.top()) / 2);
  RealDisplay::Tool("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat", "2",
                                "--delay", "80", "1"});
}

QRect availableArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Keys typed one after the other: "ctrl+a ctrl+x".
void typeEach(const QString& keys) {
  for (const QString& key : keys.split(' ', Qt::SkipEmptyParts))
    RealDisplay::TypeKeys(key);
}
} // namespace

// "Open in Single Window" on the open single-movie window brings it to the front with the keys: the space
// typed next pauses its movie.
TEST(DesktopWindows, OpenInSingleWindowAgainGivesThatWindowTheKeys) {
  Fixtures fx;
  fx.MovH264Aac("a.mov");
  fx.Mp4Mpeg4("b.mp4");
  MainWindow& w = browserWith(fx.Dir());
  ASSERT_EQ(Module1.TotalMovies, 2);
  w.currentCMMClickIndex = 0;
  w.ThumbContextualMenu_Action("Open in Single Window");
  ASSERT_NE(SingleWindow::Existing(), nullptr);
  SingleWindow& single = *SingleWindow::Existing();
  ASSERT_TRUE(RealDisplay::WaitForFrame(single.Native()));
  EXPECT_TRUE(WaitUntil([&] { return holdsTheKeys(single); }));

  // The user goes back to the browser and opens the other movie in the single window.
  w.Native()->activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return holdsTheKeys(w); }));
  w.currentCMMClickIndex = 1;
  w.ThumbContextualMenu_Action("Open in Single Window");
  ASSERT_EQ(SingleWindow::Existing(), &single);
  ASSERT_TRUE(single.IsPlaying);
  EXPECT_TRUE(WaitUntil([&] { return holdsTheKeys(single); }));
  RealDisplay::TypeKeys("space");
  EXPECT_TRUE(WaitUntil([&] { return !single.IsPlaying; }));
  EXPECT_FALSE(single.MoviePlayer1().IsPlaying());
  Window::CloseAll();
  RunEventLoop(30);
}

// With the focus in the favorite's name field, the menu's keys do what the menu does, and the field keeps
// its text; the Edit menu's keys are the field's own.
TEST(DesktopWindows, MenuKeysWinOverAFieldsEditingKeysButTheEditMenusAreTheFields) {
  MainWindow& w = OpenBrowserWithCells();
  ASSERT_TRUE(RealDisplay::WaitForFrame(w.Native()));
  w.Native()->activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return holdsTheKeys(w); }));
  auto* field = static_cast<QLineEdit*>(w.FavNameField().Widget());
  struct Case {
    const char* keys;
    bool infoBefore, infoAfter;
    const char* textAfter;
  };
  const Case cases[] = {
      {"ctrl+u", true, false, "abc"}, // Hide Movie Info; the field's "delete line" would empty it
      {"ctrl+i", false, true, "abc"}, // Show Movie Info
      {"ctrl+a ctrl+x", true, true, ""},
      {"ctrl+a ctrl+x ctrl+v ctrl+v", true, true, "abcabc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    w.FavNameField().SetText("");
    w.FavNameField().SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return field->hasFocus(); }));
    typeEach("a b c");
    ASSERT_TRUE(WaitUntil([&] { return field->text() == "abc"; }));
    Module1.ShowMovieInfo = c.infoBefore;
    typeEach(c.keys);
    EXPECT_TRUE(WaitUntil([&] { return Module1.ShowMovieInfo == c.infoAfter && field->text() == c.textAfter; }))
        << "movie info " << Module1.ShowMovieInfo << ", field \"" << field->text().toStdString() << "\"";
  }
  w.Close();
  RunEventLoop(30);
}

// The windows made fixed offer no maximize and no resize, and a double click on the title bar leaves them
// as they are, while the same click maximizes an ordinary window.
TEST(DesktopWindows, FixedWindowsCannotBeMaximizedOrResized) {
  Fixtures fx;
  Module1.MovieFolderitem.Redim(0);
  Module1.MovieFolderitem(0) = FolderItem(fx.MovH264Aac("a.mov"));
  Module1.TotalMovies = 1;
  const QRect area = availableArea();
  const std::vector<std::pair<const char*, std::function<Window&()>>> windows = {
      {"single movie", []() -> Window& { return SingleWindow::Instance(); }},
      {"key help", []() -> Window& { return ControlsWindow::Instance(); }},
      {"export progress", []() -> Window& { return ProgressWindow::Instance(); }},
  };
  for (const auto& [name, open] : windows) {
    SCOPED_TRACE(name);
    // Low on the left, where none of the fixed windows covers its title bar.
    ParentWindow& ordinary = ParentWindow::Instance();
    ordinary.SetPosition(area.left() + 20, area.bottom() - 450);
    ordinary.Show();
    Window& window = open();
    const QSize content(window.Width(), window.Height());
    window.Show();
    ASSERT_TRUE(RealDisplay::WaitForFrame(ordinary.Native()));
    ASSERT_TRUE(RealDisplay::WaitForFrame(window.Native()));
    EXPECT_EQ(QSize(window.Width(), window.Height()), content) << "the menu bar takes no room from the content";
    const QRect before = RealDisplay::ClientOnScreen(window.Native());
    const QString hints = RealDisplay::NormalHints(window.Native());
    EXPECT_EQ(hintedSize(hints, "maximum"), before.size()) << hints.toStdString();
    EXPECT_EQ(hintedSize(hints, "minimum"), before.size()) << hints.toStdString();
    const QString actions = RealDisplay::AllowedActions(window.Native());
    EXPECT_FALSE(actions.contains("MAXIMIZE")) << actions.toStdString();
    EXPECT_FALSE(actions.contains("_NET_WM_ACTION_RESIZE")) << actions.toStdString();

    doubleClickTitleBar(window.Native(), 0.5);
    // The manager handles the clicks in order: once the ordinary window is maximized, it has had the
    // fixed window's.
    doubleClickTitleBar(ordinary.Native(), 0.1);
    EXPECT_TRUE(WaitUntil([&] { return ordinary.Native()->width() > 600; }))
        << "the ordinary window maximized, its title bar not covered by a maximized fixed window";
    RunEventLoop(50);
    EXPECT_EQ(RealDisplay::ClientOnScreen(window.Native()).size(), before.size());
    EXPECT_EQ(window.Native()->size(), before.size());
    window.Close();
    ordinary.Close();
    RunEventLoop(30);
  }
}

// With the browser at its first place, near the screen's top, the windows it shows within itself open
// wholly on the screen, title bar included.
TEST(DesktopWindows, WindowsShownWithinTheBrowserOpenWhollyOnTheScreen) {
  Fixtures fx;
  fx.MovH264Aac("a.mov");
  fx.Mp4Mpeg4("b.mp4");
  MainWindow& w = browserWith(fx.Dir());
  const PrefsFile::Settings defaults;
  w.SetSize(defaults.width, defaults.height);
  w.SetPosition(defaults.left, defaults.top);
  ASSERT_TRUE(WaitUntil([&] { return RealDisplay::ClientOnScreen(w.Native()).width() == defaults.width; }));
  const std::vector<std::pair<const char*, std::function<Window*()>>> windows = {
      {"rename",
       [&]() -> Window* {
         w.RenameButton_Action();
         return BatchRenameWindow::Existing();
       }},
      {"export",
       [&]() -> Window* {
         w.ExportButton_Action();
         return ExportWindow::Existing();
       }},
      {"export for iPod",
       [&]() -> Window* {
         w.ExportiTunesButton_Action();
         return ExportiTunesWindow::Existing();
       }},
  };
  for (const auto& [name, open] : windows) {
    SCOPED_TRACE(name);
    Window* window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(RealDisplay::WaitForFrame(window->Native()));
    RunEventLoop(100);
    const QRect frame = RealDisplay::FrameOnScreen(window->Native());
    EXPECT_TRUE(availableArea().contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    window->Close();
    RunEventLoop(30);
  }
  w.Close();
  RunEventLoop(30);
}

// A message box is titled with the program's name.
TEST(DesktopWindows, MessageBoxesBearTheProgramsName) {
  InstallDialogs(nullptr);
  QString title;
  QTimer::singleShot(0, qApp, [&] {
    QWidget* box = nullptr;
    WaitUntil([&] {
      box = QApplication::activeModalWidget();
      return box && box->isActiveWindow();
    });
    if (!box) return;
    title = RealDisplay::Tool("xprop", {"-id", QString::number(box->winId()), "_NET_WM_NAME"});
    if (box->isActiveWindow())
      RealDisplay::TypeKeys("Return");
    else
      box->close();
  });
  MsgBox("A message");
  EXPECT_TRUE(title.contains(QString::fromUtf8("\"Kavindo™\""))) << title.toStdString();
}
