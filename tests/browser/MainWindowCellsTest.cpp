/*
 * Drives the thumbnail grid with synthetic Qt events and direct paint calls, then checks what each
 * cell shows, plays, opens or offers for dragging. A test usually starts from
 * OpenBrowserWithCells, which resets the shared Module1 state, and then fills the movie lists and
 * displays a page through ShowPage or LoadNewMovies. The small event helpers deliver to one widget
 * synchronously, so results can be read on the next line from the cells, from Module1 or from the
 * scripted dialogs. The window is fetched through MainWindow::Instance and the menu chooser and
 * drag runner are set statically, so the fixture removes its hooks and closes any full window
 * after each test.
 */
#include "BrowserTestHelpers.h"

#include "browser/PageMedia.h"
#include "platform/desktop/Cursor.h"
#include "platform/framework/Basics.h"
#include "platform/framework/DragItem.h"
#include "playback/ControlsWindow.h"
#include "playback/FullWindow.h"
#include "shell/Resources.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"

#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// A shown page of the given files, from a loaded folder.
void ShowPage(MainWindow& w, const QStringList& paths, const QString& folder) {
  // Redim takes the last index, not a count: five paths give Redim(4), and an empty list gives
  // Redim(-1).
  Module1.MovieFolderitem.Redim(int(paths.size()) - 1);
  // The list is far longer than the page because painting looks up a label for each cell. A test
  // may fill labels before calling ShowPage and expects to find them afterwards, so this Redim has
  // to keep existing entries.
  Module1.MovieFolderItemLabel.Redim(10000);
  for (int i = 0; i < int(paths.size()); ++i)
    Module1.MovieFolderitem(i) = FolderItem(paths[i]);
  // The count is kept by hand beside the list and has to equal its upper bound plus one before
  // DisplayMovies runs.
  Module1.TotalMovies = int(paths.size());
  Module1.lastFolder = FolderItem(folder);
  w.AutoNumMovies().SetValue(true);
  w.DisplayMovies();
  // The page's own report of unreadable files is not what these tests watch.
  ScriptedDialogs::Current().Messages.clear();
}

// Copies of one movie under names 0.mov, 1.mov, ...
QStringList Copies(const QString& source, const QString& dir, int count) {
  QStringList paths;
  for (int i = 0; i < count; ++i) {
    const QString path = QString("%1/%2.mov").arg(dir).arg(i);
    // On Unix QFile::link makes a symbolic link, so no movie data is copied. It fails if the name
    // is already taken, which is fine as long as something exists there.
    EXPECT_TRUE(QFile::link(source, path) || QFile::exists(path));
    paths << path;
  }
  return paths;
}

// sendEvent calls the handler before it returns and moves no real pointer, so an entry without a
// matching leave can be staged at will.
void Enter(Canvas& c) {
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(c.Widget(), &enter);
}
void Leave(Canvas& c) {
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(c.Widget(), &leave);
}
// Sends the press alone, with no release. That is enough for a label's menu and for the first half
// of a drag; tests that need a full click use ClickAt.
void Press(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)), button, button, modifiers);
  QApplication::sendEvent(widget, &press);
}
void Move(QWidget* widget, QPoint at) {
  // A move changes no button, so the first button argument is NoButton, while the held buttons say
  // LeftButton. That pair is how Qt describes a pointer moving during a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

// The surface painted alone on a transparent picture of its designed size.
QImage PaintSurface(MainWindow& w, int i, int width = 160, int height = 104) {
  // Starting from transparent pixels lets a test tell "painted black" from "not painted": an
  // untouched pixel keeps alpha 0. Calling the paint handler directly also keeps the movie beneath
  // and the neighbouring cells out of the picture.
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  Graphics g(painter, width, height);
  w.ThumbCanvas_Paint(i, g);
  return image;
}

// The box around the pixels of the colour.
QRect BoxOf(const QImage& image, QColor colour) {
  // Uniting a null rectangle with a pixel gives just that pixel, so no starting point is needed,
  // and without a match the result stays empty. Matches at (3, 4) and (7, 9) give a box from 3 to
  // 7 across and 4 to 9 down. Only exact colours count, so blended glyph edges are left out.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == colour) box |= QRect(x, y, 1, 1);
  return box;
}

class CellsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Answers in place of a user and counts how often a menu pops. The lambda captures the
    // fixture, so TearDown has to take it out before the fixture is destroyed.
    ContextualMenu::SetChooser([this](const QStringList&) {
      ++menus;
      return QString();
    });
  }
  void TearDown() override {
    ContextualMenu::SetChooser(nullptr);
    DragItem::SetRunner(nullptr);
    if (FullWindow* f = FullWindow::Existing()) f->Close();
    // Gives events queued by the close a chance to run before the next test starts.
    RunEventLoop(10);
  }
  Fixtures fx;
  int menus = 0;
};
} // namespace

TEST_F(CellsTest, LabelFramesFollowTheLabelsOfALoadedFolder) {
  MainWindow& w = OpenBrowserWithCells();
  const QStringList paths = Copies(fx.MovH264Aac(), fx.Dir(), 9);
  Module1.MovieFolderItemLabel.Redim(10000);
  for (int i = 0; i < 9; ++i)
    Module1.MovieFolderItemLabel(i) = i;
  // Not loaded yet: no frame whatever the labels hold.
  const auto frameColour = [&](int i) {
    // Grabs the whole content area, so the canvas position has to be added to each sample point.
    // The three points sit on the left edge at mid height, on the top edge at mid width, and near
    // the bottom left corner.
    const QImage image = w.Content()->grab().toImage();
    const Canvas& c = w.LabelCanvas(i);
    return std::make_tuple(image.pixelColor(c.Left() + 1, c.Top() + c.Height() / 2),
                           image.pixelColor(c.Left() + c.Width() / 2, c.Top() + 1),
                           image.pixelColor(c.Left() + 1, c.Top() + c.Height() - 2));
  };
  ShowPage(w, paths, fx.Dir());
  const QColor window = w.Content()->palette().window().color();
  for (int i = 0; i < 9; ++i) {
    const auto [side, top, band] = frameColour(i);
    // The nine files carry labels 0 to 8. Label 0 draws no frame, so the window background shows
    // through; 1 to 7 use the FinderLabel colours; 8 is black.
    const QColor expected = i == 0 ? window : i == 8 ? QColor(0, 0, 0) : MainWindow::FinderLabel(i);
    EXPECT_EQ(side, expected) << i;
    EXPECT_EQ(top, expected) << i;
    EXPECT_EQ(band, expected) << i;
  }
  EXPECT_EQ(MainWindow::FinderLabel(4), QColor(74, 161, 255));

  w.IsResizing = true;
  EXPECT_EQ(std::get<0>(frameColour(2)), window);
  // Put back before the next check, so that the missing frame there can only come from the nil
  // folder.
  w.IsResizing = false;
  Module1.lastFolder = FolderItem();
  EXPECT_EQ(std::get<0>(frameColour(2)), window);
}

TEST_F(CellsTest, ALongNameKeepsItsStartAndItsEndAndShowsWholeInItsTooltip) {
  const QString source = fx.MovH264Aac("source.mov");
  // The "<part>" in the name would be read as markup in a rich text tooltip, which is why the
  // tooltip is later compared with the escaped name.
  const QString longName =
      "Holiday at the lake with the whole family and all of our friends from the village, summer 2008, <part> 07.mov";
  const QString longPath = fx.Path(longName);
  ASSERT_TRUE(QFile::copy(source, longPath));
  MainWindow& w = OpenBrowserWithCells();
  w.LoadNewMovies(FolderItem(fx.Dir()));
  ASSERT_EQ(Module1.TotalMovies, 2);
  // Finds the long name's cell by its text, so the test does not depend on how the two files sort.
  const int cell = w.ThumbText(0).Text() == longName ? 0 : 1;
  auto* name = static_cast<QLabel*>(w.ThumbText(cell).Widget());
  auto* other = static_cast<QLabel*>(w.ThumbText(1 - cell).Widget());
  // The cell's Text() keeps the full name, while the QLabel inside it holds the shortened one.
  // Code that needs the file name must not read it from the label widget.
  EXPECT_EQ(w.ThumbText(cell).Text(), longName);
  const QString shown = name->text();
  EXPECT_TRUE(shown.startsWith("Holiday")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("07.mov")) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  EXPECT_LE(name->fontMetrics().horizontalAdvance(shown), name->contentsRect().width());
  EXPECT_TRUE(name->toolTip().contains(longName.toHtmlEscaped())) << name->toolTip().toStdString();
  EXPECT_EQ(other->text(), "source.mov") << "a name that fits shows as it is";
  EXPECT_TRUE(other->toolTip().isEmpty());

  // More cells on a page: narrower cells, still the first and the last characters.
  w.AutoNumMovies().SetValue(false);
  // With the automatic number off, the typed 100 sets the page, even though only two movies are
  // loaded.
  w.NumDisplayedMoviesField().SetText("100");
  w.DisplayMovies();
  const QString narrow = name->text();
  EXPECT_LT(narrow.size(), shown.size());
  // Only one character at each end is checked here, since a narrow cell may have room for little
  // more than those and the ellipsis.
  EXPECT_TRUE(narrow.startsWith('H') && narrow.endsWith('v') && narrow.contains(QChar(0x2026))) << narrow.toStdString();
  EXPECT_LE(name->fontMetrics().horizontalAdvance(narrow), name->contentsRect().width());
  w.Close();
  RunEventLoop();
}

TEST_F(CellsTest, TheMovieShowsThroughItsSurface) {
  MainWindow& w = OpenBrowserWithCells();
  ShowPage(w, {fx.MovH264Aac()}, fx.Dir());
  ASSERT_TRUE(WaitUntil([&] { return !w.ThumbMovie(0).Widget()->grab().toImage().isNull(); }));
  // A grab that is not null proves only that the widget can be captured; the extra time lets a
  // frame arrive.
  RunEventLoop(200);
  const Canvas& s = w.ThumbCanvas(0);
  const MoviePlayer& p = w.ThumbMovie(0);
  const QPoint at(s.Left() + s.Width() / 2, s.Top() + s.Height() / 2);
  const QColor seen = w.Content()->grab().toImage().pixelColor(at);
  // The sample point is in window coordinates, so the player's own origin is subtracted. With a
  // player at (20, 30), window point (100, 82) becomes (80, 52) inside it.
  const QColor player = p.Widget()->grab().toImage().pixelColor(at - QPoint(p.Left(), p.Top()));
  EXPECT_EQ(seen, player);
  // Without this the equality above would also hold if both pictures showed nothing but the
  // background.
  EXPECT_NE(seen, w.Content()->palette().window().color());
}

TEST_F(CellsTest, UnreadableAndSoundOnlyCaptions) {
  MainWindow& w = OpenBrowserWithCells();
  // The window can carry over from an earlier test with movies still in its cells, so the three
  // used here are emptied first.
  for (int i = 0; i < 3; ++i)
    w.ThumbMovie(i).SetMovie(nullptr);
  // No movie: white text, centred, size 20 at 160 x 104, nothing else painted.
  const QImage unreadable = PaintSurface(w, 0);
  const QRect text = BoxOf(unreadable, Qt::white);
  ASSERT_FALSE(text.isEmpty());
  EXPECT_NEAR(text.center().x(), 80, 3);
  const int baseline = 104 - 104 / 6 + 10; // 96
  EXPECT_NEAR(text.bottom(), baseline, 2);
  EXPECT_GT(text.height(), 9);
  EXPECT_LT(text.height(), 21);
  EXPECT_EQ(unreadable.pixelColor(2, 2).alpha(), 0) << "no background fill";

  // A sound-only movie differs from a missing one in two ways: its surface is filled, so the
  // corner pixel is opaque black, and its words end near y = 94, ten above the bottom of 104.
  w.ThumbMovie(1).SetMovie(OpenAsMovie(FolderItem(fx.AudioOnlyM4a())));
  ASSERT_TRUE(PageMedia::IsSoundOnly(w.ThumbMovie(1)));
  const QImage sound = PaintSurface(w, 1);
  EXPECT_EQ(sound.pixelColor(2, 2), QColor(0, 0, 0));
  const QRect words = BoxOf(sound, Qt::white);
  ASSERT_FALSE(words.isEmpty());
  EXPECT_NEAR(words.center().x(), 80, 3);
  EXPECT_NEAR(words.bottom(), 104 - 10, 2);

  w.ThumbMovie(2).SetMovie(OpenAsMovie(FolderItem(fx.MovH264Aac())));
  EXPECT_TRUE(BoxOf(PaintSurface(w, 2), Qt::white).isEmpty()) << "a movie with a picture gets no caption";
}

TEST_F(CellsTest, DoubleClickOpensTheSecondCellsMovie) {
  struct Case {
    bool withinInterval;
    bool hideControls;
  };
  const QStringList paths = Copies(fx.MovH264Aac(), fx.Dir(), 4);
  // The slow pair of clicks comes first, while no full window exists; the two quick pairs then
  // differ only in whether the controls window is suppressed.
  for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << c.withinInterval << c.hideControls);
    MainWindow& w = OpenBrowserWithCells();
    ShowPage(w, paths, fx.Dir());
    Module1.HideControlsWindow = c.hideControls;
    // Cells 0 and 3 play although neither is clicked, so opening the movie of cell 2 has to stop
    // the whole page and not just the clicked cells.
    w.ThumbMovie(0).Play();
    w.ThumbMovie(3).Play();
    // The position 1.7 is expected back as a CurrentPos of 1. Rounding would give 2, so this value
    // tells truncation from rounding.
    w.ThumbMovie(2).SetPosition(1.7);
    bool keyHelpShown = false;
    int closedAt = 0;
    QTimer closer;
    // Closes the controls window from a timer because keyHelpShown is read straight after the
    // second click: the window has to appear and go while that click is still being handled.
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (ControlsWindow* k = ControlsWindow::Existing(); k && !k->IsClosed()) {
        keyHelpShown = true;
        closedAt = Ticks();
        k->Close();
      }
    });
    closer.start(5);
    // The first release on cell 1, the second on cell 2.
    w.MovieDoubleClick = Ticks() - 1000;
    ClickAt(w.ThumbCanvas(1).Widget(), QPoint(5, 5));
    const int first = w.MovieDoubleClick;
    EXPECT_GT(first, 0);
    // Moves the remembered click back to two ticks more than the double-click interval, so the
    // second click counts as a new first one without any real waiting.
    if (!c.withinInterval) w.MovieDoubleClick = Ticks() - GetDoubleClickIntervalMBS() - 2;
    ClickAt(w.ThumbCanvas(2).Widget(), QPoint(5, 5));
    if (!c.withinInterval) {
      EXPECT_EQ(FullWindow::Existing(), nullptr);
      EXPECT_TRUE(w.ThumbMovie(0).IsPlaying());
      continue;
    }
    for (int j = 0; j < Module1.numDisplayedMovies; ++j)
      EXPECT_FALSE(w.ThumbMovie(j).IsPlaying()) << j;
    EXPECT_EQ(Module1.CurrentMovie, 2);
    EXPECT_EQ(Module1.CurrentPos, 1);
    EXPECT_EQ(keyHelpShown, !c.hideControls);
    ASSERT_NE(FullWindow::Existing(), nullptr);
    // The remembered click time has to be renewed after the controls window closes, however long
    // it stayed open. When that window is suppressed closedAt stays 0 and the check holds for any
    // positive time.
    EXPECT_GE(w.MovieDoubleClick, closedAt);
    // The next round expects to find its own full window, so this one has to be gone first.
    FullWindow::Existing()->Close();
    RunEventLoop(10);
  }
}

TEST_F(CellsTest, ContextualClickOnSurfaceOrLabelPopsTheCellMenu) {
  MainWindow& w = OpenBrowserWithCells();
  // An old click time keeps the clicks below from pairing with one left by an earlier test and
  // opening a movie.
  w.MovieDoubleClick = Ticks() - 1000;
  ClickAt(w.ThumbCanvas(3).Widget(), QPoint(4, 4), Qt::RightButton);
  EXPECT_EQ(w.currentCMMClickIndex, 3);
  EXPECT_EQ(menus, 1);
  Press(w.ThumbText(5).Widget(), QPoint(2, 2), Qt::RightButton);
  EXPECT_EQ(w.currentCMMClickIndex, 5);
  EXPECT_EQ(menus, 2);
  // A left press with the Control modifier counts as a contextual click, just like the right
  // button.
  Press(w.ThumbText(6).Widget(), QPoint(2, 2), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(w.currentCMMClickIndex, 6);
  EXPECT_EQ(menus, 3);
  // A plain press on the label does nothing; on the surface it pops no menu.
  Press(w.ThumbText(7).Widget(), QPoint(2, 2), Qt::LeftButton);
  w.MovieDoubleClick = Ticks() - 1000;
  ClickAt(w.ThumbCanvas(8).Widget(), QPoint(4, 4));
  // The index still names cell 6, so plain clicks on cells 7 and 8 leave the menu's target alone.
  EXPECT_EQ(w.currentCMMClickIndex, 6);
  EXPECT_EQ(menus, 3);
  EXPECT_EQ(FullWindow::Existing(), nullptr);
}

TEST_F(CellsTest, RolloverPlaysOneCellAtATime) {
  MainWindow& w = OpenBrowserWithCells();
  const QStringList paths = Copies(fx.MovH264Aac(), fx.Dir(), 4);
  // The fifth cell holds a text file under a movie name, which gives a cell without a movie to
  // enter at the end.
  ShowPage(w, paths + QStringList{fx.Text("unreadable.mov")}, fx.Dir());
  ASSERT_FALSE(PageMedia::HasMovie(w.ThumbMovie(4)));

  Module1.PlayOnRollover = false;
  Enter(w.ThumbCanvas(0));
  EXPECT_FALSE(w.ThumbMovie(0).IsPlaying());
  // Cell 1 is started without rollover and must still play after all later entries and leaves of
  // other cells: only a movie that rollover started may be stopped by it.
  w.ThumbMovie(1).Play(); // from its own controller bar
  Enter(w.ThumbCanvas(1));
  Leave(w.ThumbCanvas(1));
  EXPECT_TRUE(w.ThumbMovie(1).IsPlaying()) << "without rollover a leave stops nothing";

  Module1.PlayOnRollover = true;
  Enter(w.ThumbCanvas(2));
  EXPECT_TRUE(w.ThumbMovie(2).IsPlaying());
  Leave(w.ThumbCanvas(2));
  EXPECT_FALSE(w.ThumbMovie(2).IsPlaying());
  // A leave that never came: the next entry stops the cell rollover started, and only that one.
  Enter(w.ThumbCanvas(2));
  Enter(w.ThumbCanvas(3));
  EXPECT_FALSE(w.ThumbMovie(2).IsPlaying());
  EXPECT_TRUE(w.ThumbMovie(3).IsPlaying());
  EXPECT_TRUE(w.ThumbMovie(1).IsPlaying());

  Module1.ShowMovieInfo = true;
  w.ThumbCanvas(4).SetHelpTag("old");
  Enter(w.ThumbCanvas(4));
  EXPECT_FALSE(w.ThumbMovie(4).IsPlaying());
  // Entering a cell without a movie still ends the rollover playback of cell 3.
  EXPECT_FALSE(w.ThumbMovie(3).IsPlaying());
  EXPECT_EQ(w.ThumbCanvas(4).HelpTag(), "");
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty())
      << ScriptedDialogs::Current().Messages.join("|").toStdString();
}

TEST_F(CellsTest, InformationTagOnEntry) {
  MainWindow& w = OpenBrowserWithCells();
  // Markup and an ampersand in a file name show whether the text is escaped on its way to the
  // tooltip.
  const QString odd = fx.MovH264Aac("<b>bold & co.mov");
  const QString plain = fx.MovH264Aac("gone.mov");
  ShowPage(w, {odd, plain}, fx.Dir());
  Module1.PlayOnRollover = true;

  Module1.ShowMovieInfo = false;
  w.ThumbCanvas(0).SetHelpTag("old");
  Enter(w.ThumbCanvas(0));
  // With movie information off, entry clears a tag left from before instead of keeping it.
  EXPECT_EQ(w.ThumbCanvas(0).HelpTag(), "");
  EXPECT_TRUE(w.ThumbMovie(0).IsPlaying());
  Leave(w.ThumbCanvas(0));

  Module1.ShowMovieInfo = true;
  Enter(w.ThumbCanvas(0));
  const QString tag = w.ThumbCanvas(0).HelpTag();
  // The tag itself keeps the raw name and separates lines with Module1.CR, character 13. Only the
  // widget's tooltip is escaped, so the two strings differ for such names.
  EXPECT_TRUE(tag.startsWith("Name: <b>bold & co.mov" + Module1.CR)) << tag.toStdString();
  EXPECT_TRUE(tag.contains(Module1.CR + "Track #1: Video (")) << tag.toStdString();
  EXPECT_FALSE(w.ThumbCanvas(0).Widget()->toolTip().contains("<b>"));
  EXPECT_TRUE(w.ThumbCanvas(0).Widget()->toolTip().contains("&lt;b&gt;"));
  Leave(w.ThumbCanvas(0));

  // Moved away after the page was shown: no tag and no message.
  ASSERT_TRUE(QFile::remove(plain));
  w.ThumbCanvas(1).SetHelpTag("old");
  Enter(w.ThumbCanvas(1));
  EXPECT_EQ(w.ThumbCanvas(1).HelpTag(), "");
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty())
      << ScriptedDialogs::Current().Messages.join("|").toStdString();
}

TEST_F(CellsTest, DragOutOffersTheFileAndChangesNothing) {
  MainWindow& w = OpenBrowserWithCells();
  // The space, the "#" and the "ü" test the URL: an unescaped "#" would start a fragment and cut
  // the file name short.
  const QString name = fx.MovH264Aac("a b#ü.mov");
  ShowPage(w, {name, fx.Text("unreadable.mov")}, fx.Dir());
  std::vector<DragItem::Operation> offered;
  QList<QUrl> urls;
  std::optional<QCursor> cursor;
  DragItem::Outcome answer = DragItem::Outcome::None;
  // Takes the place of the real drag and records what it was offered. It returns answer, captured
  // by reference, so changing that variable sets the outcome of the next drag.
  DragItem::SetRunner([&](const DragItem& d) {
    offered.push_back(d.OfferedOperation());
    urls = d.URLs();
    cursor = d.MouseCursor();
    return answer;
  });
  const int distance = QApplication::startDragDistance();
  // With a start distance of 10, the press is at x = 10, the moves to 19 start nothing, the move
  // to 20 starts the drag, and the move to 30 must not start a second one.
  const auto drag = [&](int i) {
    QWidget* s = w.ThumbCanvas(i).Widget();
    Press(s, QPoint(10, 10), Qt::LeftButton);
    Move(s, QPoint(10 + distance - 1, 10));
    const size_t before = offered.size();
    Move(s, QPoint(10 + distance - 1, 10));
    EXPECT_EQ(offered.size(), before) << "no drag before the distance";
    Move(s, QPoint(10 + distance, 10));
    Move(s, QPoint(10 + 2 * distance, 10));
    EXPECT_EQ(offered.size(), before + 1) << "one drag after it";
  };

  drag(0);
  ASSERT_EQ(urls.size(), 1);
  EXPECT_EQ(urls[0].toLocalFile(), name);
  EXPECT_TRUE(urls[0].toEncoded().contains("%23")) << urls[0].toEncoded().toStdString();
  ASSERT_TRUE(cursor.has_value());
  const auto resource = AppResources().GetCursor(DragCursorNumber);
  ASSERT_TRUE(resource.has_value());
  EXPECT_EQ(cursor->pixmap().toImage(), resource->pixmap().toImage());

  drag(1);
  EXPECT_EQ(urls[0].toLocalFile(), fx.Path("unreadable.mov")) << "an unreadable cell drags its file too";

  struct ActionCase {
    bool move, iPod, iPhoto;
    DragItem::Operation expected;
  };
  // Move is offered only when moving is switched on and neither an iPod nor iPhoto is loaded; each
  // of those two alone turns it back into Copy.
  const ActionCase table[] = {{false, false, false, DragItem::Operation::Copy},
                              {true, false, false, DragItem::Operation::Move},
                              {true, true, false, DragItem::Operation::Copy},
                              {true, false, true, DragItem::Operation::Copy}};
  for (const ActionCase& c : table) {
    Module1.MoveFilesOnDrag = c.move;
    Module1.iPodIsLoaded = c.iPod;
    Module1.iPhotoIsLoaded = c.iPhoto;
    drag(0);
    EXPECT_EQ(offered.back(), c.expected) << c.move << c.iPod << c.iPhoto;
  }
  Module1.iPodIsLoaded = Module1.iPhotoIsLoaded = false;

  // Remembered so that the loop can check that the cell holds the very same movie and did not
  // reopen it.
  const MovieRef movie = w.ThumbMovie(0).Movie();
  // Even an outcome of Moved leaves the file, the list entry, the movie and the label as they
  // were: the drag source does no cleaning up of its own.
  for (const DragItem::Outcome outcome :
       {DragItem::Outcome::None, DragItem::Outcome::Copied, DragItem::Outcome::Moved, DragItem::Outcome::Linked}) {
    answer = outcome;
    drag(0);
    EXPECT_TRUE(QFile::exists(name));
    EXPECT_EQ(Module1.MovieFolderitem(0).NativePath(), name);
    EXPECT_EQ(w.ThumbMovie(0).Movie(), movie);
    EXPECT_EQ(w.ThumbText(0).Text(), "a b#ü.mov");
  }
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty())
      << ScriptedDialogs::Current().Messages.join("|").toStdString();
}

TEST_F(CellsTest, AFaultWhilePaintingIsReportedAfterThePaintOnce) {
  MainWindow& w = OpenBrowserWithCells();
  ShowPage(w, Copies(fx.MovH264Aac(), fx.Dir(), 3), fx.Dir());
  // Labels that no longer cover the page: every frame's paint faults.
  Module1.MovieFolderItemLabel.Redim(0);
  // grab() paints before it returns, so faults arise right here; they have to be held back,
  // because a dialog inside a paint would run an event loop in the middle of it.
  const QImage painted = w.Content()->grab().toImage();
  EXPECT_FALSE(painted.isNull());
  EXPECT_TRUE(ScriptedDialogs::Current().Messages.isEmpty()) << "nothing shown from inside the paint";
  RunEventLoop(20);
  // With an upper bound of 0, cells 1 and 2 both look past the labels, yet a single message is
  // expected rather than one for each cell.
  ASSERT_EQ(ScriptedDialogs::Current().Messages.size(), 1)
      << ScriptedDialogs::Current().Messages.join("|").toStdString();
  EXPECT_TRUE(ScriptedDialogs::Current().Messages[0].contains("OutOfBoundsException"));
}
