/*
 * Drives MoviePlayer controls in a real window and checks their position, events, painted pixels
 * and use of engines from MpvEnginePool. The fixture opens a short clip and puts it in the first
 * player; teardown closes the windows before it empties the pool. Playback moves on while the
 * event loop runs, so tests wait for a condition with a time limit instead of sleeping for a fixed
 * time. Checks made straight after a call, without a wait, state that the call takes effect at
 * once. Two tests need no window and check the engine's file options and the bar's layout
 * directly.
 */
#include "platform/media/MoviePlayer.h"
#include "platform/framework/Window.h"
#include "platform/media/MpvEngine.h"
#include "platform/media/PlayerBar.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
// Distinct colours in the picture area: the test pattern has many, black or blue boxes one or two.
int pictureColours(MoviePlayer& player) {
  // Grabbing paints the widget into an image, so this sees what a user would see. The loops skip a
  // two-pixel border and the controller strip at the bottom, and sample every fourth pixel each
  // way.
  const QImage shot = player.Widget()->grab().toImage();
  QSet<QRgb> colours;
  for (int y = 2; y < player.Height() - MoviePlayer::ControllerHeight - 2; y += 4)
    for (int x = 2; x < player.Width() - 2; x += 4)
      colours.insert(shot.pixel(x, y));
  return int(colours.size());
}

// Holds two players, so that tests can pass an engine from one to the other. Only the first is
// described as looping, which is why tests about reaching an end turn Looping off.
class PlayerWindow : public WindowOf<PlayerWindow> {
public:
  static QString ClassName() { return "PlayerWindow"; }
  MoviePlayer& Player() const { return Ctl<MoviePlayer>("Player"); }
  MoviePlayer& Second() const { return Ctl<MoviePlayer>("Second"); }

protected:
  QJsonObject Description(const QString&) const override {
    return QJsonDocument::fromJson(R"({
      "title": "Players", "width": 400, "height": 200,
      "controls": [
        {"name": "Player", "class": "MoviePlayer", "left": 10, "top": 10, "width": 160, "height": 136,
         "looping": true},
        {"name": "Second", "class": "MoviePlayer", "left": 200, "top": 10, "width": 160, "height": 136}
      ]})")
        .object();
  }

private:
  // The constructor is private, and the base template needs this to create the window.
  friend class WindowOf<PlayerWindow>;
  PlayerWindow() = default;
};

class MoviePlayerTest : public testing::Test {
protected:
  void SetUp() override {
    // mpv's null output plays without a sound device, so the tests do not depend on the machine's
    // audio.
    MpvEnginePool::SetAudioOutput("null");
    MpvEnginePool::SetIdleLimit(2);
    clip = OpenAsMovie(FolderItem(fixtures.MovH264Aac()));
    // A fatal failure in SetUp makes gtest skip the test body, which would otherwise use a null
    // clip.
    ASSERT_TRUE(clip);
    player().SetMovie(clip);
  }
  void TearDown() override {
    // The players must let go of their engines before the pool is cleared, and the loop run in
    // between lets deferred work finish.
    PlayerWindow::CloseAll();
    RunEventLoop(20);
    MpvEnginePool::Clear();
  }
  MoviePlayer& player() { return PlayerWindow::Instance().Player(); }
  // Waits until the position moves past the given seconds while playing.
  bool waitPast(double seconds, int ms = 5000) {
    return WaitUntil([&] { return player().Position() > seconds; }, ms);
  }

  Fixtures fixtures;
  MovieRef clip;
};

TEST_F(MoviePlayerTest, PlaysThroughAnEngineAndGivesItBackOnStop) {
  int plays = 0, stops = 0;
  player().PlayEvent = [&] { ++plays; };
  player().StopEvent = [&] { ++stops; };
  EXPECT_FALSE(player().HasEngine());

  player().Play();
  EXPECT_TRUE(player().IsPlaying());
  // The engine is there as soon as Play returns; only the first picture has to be waited for.
  EXPECT_TRUE(player().HasEngine());
  EXPECT_TRUE(WaitUntil([&] { return player().FramesPainted() > 0; }));
  ASSERT_TRUE(waitPast(0.3));
  EXPECT_GT(pictureColours(player()), 10);

  player().Stop();
  EXPECT_FALSE(player().IsPlaying());
  // Stop gives the engine back before it returns, while the picture check below requires the last
  // image to stay visible.
  EXPECT_FALSE(player().HasEngine());
  EXPECT_GT(pictureColours(player()), 10);
  EXPECT_EQ(plays, 1);
  EXPECT_EQ(stops, 1);
  // A stopped control holds a still, not an engine: every live engine waits in the pool.
  RunEventLoop(20);
  EXPECT_EQ(MpvEngine::LiveCount(), MpvEnginePool::IdleCount());
  const double stoppedAt = player().Position();
  EXPECT_GT(stoppedAt, 0.3);
  RunEventLoop(200);
  EXPECT_EQ(player().Position(), stoppedAt);

  // The next Play reuses the pooled engine and goes on from where it stopped.
  const int idle = MpvEnginePool::IdleCount();
  player().Play();
  // One idle engine fewer means that Play took it from the pool instead of creating another.
  EXPECT_EQ(MpvEnginePool::IdleCount(), idle - 1);
  ASSERT_TRUE(WaitUntil([&] { return player().Position() > stoppedAt + 0.1; }));
  EXPECT_LT(player().Position(), stoppedAt + 1.0);
}

TEST_F(MoviePlayerTest, PositionSetWhileStoppedIsWherePlayStarts) {
  player().SetPosition(1.2);
  // The new position is reported at once, before any picture for it has been rendered.
  EXPECT_DOUBLE_EQ(player().Position(), 1.2);
  // The still at the new position is rendered and the engine given back.
  EXPECT_TRUE(WaitUntil([&] { return !player().HasEngine(); }));
  RunEventLoop(50);
  EXPECT_FALSE(player().IsPlaying());
  EXPECT_DOUBLE_EQ(player().Position(), 1.2);

  player().Play();
  ASSERT_TRUE(waitPast(1.25));
  EXPECT_LT(player().Position(), 1.9);
}

TEST_F(MoviePlayerTest, ForwardEndStopsExactlyAtTheDuration) {
  player().Looping = false;
  int stops = 0;
  player().StopEvent = [&] { ++stops; };
  // Starting near the end keeps the wait short.
  player().SetPosition(1.4);
  player().Play();
  ASSERT_TRUE(WaitUntil([&] { return !player().IsPlaying(); }, 6000));
  // Compared exactly: the player settles on the duration itself, not on the time of the last frame
  // shown.
  EXPECT_EQ(player().Position(), clip->DurationMBS());
  EXPECT_TRUE(clip->IsMovieDoneMBS());
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(player().HasEngine());

  // Playing again from the end starts over.
  player().Play();
  EXPECT_LT(player().Position(), 0.5);
}

TEST_F(MoviePlayerTest, LoopingPlayerKeepsPlayingPastTheEnd) {
  player().SetPosition(1.6);
  player().Play();
  ASSERT_TRUE(waitPast(1.7));
  // Having been past 1.7, the position can fall below 1.0 only by wrapping round to the start.
  ASSERT_TRUE(WaitUntil([&] { return player().Position() < 1.0; }, 4000));
  EXPECT_TRUE(player().IsPlaying());
}

TEST_F(MoviePlayerTest, RateSetWhileStoppedIsUsedByTheNextPlay) {
  player().SetRate(3);
  EXPECT_EQ(player().Rate(), 3);
  EXPECT_FALSE(player().IsPlaying());
  EXPECT_FALSE(player().HasEngine());

  player().Play();
  // Measured once the engine runs, so its start-up time does not count: at normal speed the movie
  // would advance as fast as the clock.
  ASSERT_TRUE(waitPast(0.2));
  QElapsedTimer clock;
  clock.start();
  const double from = player().Position();
  ASSERT_TRUE(waitPast(1.5));
  const double advanced = player().Position() - from;
  // Going from 0.2 to 1.5 at triple speed takes about 0.43 s. Requiring only 1.5 times the clock
  // leaves room for a slow machine and still excludes normal speed. The maximum with 1 avoids
  // dividing by zero.
  EXPECT_GT(advanced / (std::max<qint64>(clock.elapsed(), 1) / 1000.0), 1.5);
  EXPECT_EQ(player().Rate(), 3);
}

TEST_F(MoviePlayerTest, NegativeRateRunsBackwardsToTheStartWithoutBeingDone) {
  player().Looping = false;
  player().SetPosition(1.6);
  player().SetRate(-2);
  player().Play();
  ASSERT_TRUE(WaitUntil([&] { return player().Position() < 1.2; }, 3000));
  EXPECT_TRUE(player().IsPlaying());
  ASSERT_TRUE(WaitUntil([&] { return !player().IsPlaying(); }, 5000));
  // The backward end is exactly zero. It stops the player like the forward end but does not mark
  // the movie as done, and the negative rate is kept.
  EXPECT_EQ(player().Position(), 0.0);
  EXPECT_FALSE(clip->IsMovieDoneMBS());
  EXPECT_EQ(player().Rate(), -2);
}

TEST_F(MoviePlayerTest, RateChangesDirectionOfARunningPlayer) {
  player().SetPosition(1.0);
  player().Play();
  ASSERT_TRUE(waitPast(1.05));
  player().SetRate(-2);
  // Read after the turn, so the limits are relative to where it happened. A fall of 0.3 from about
  // 1.05 stays well clear of the start, where a player could stop or wrap.
  const double turnedAt = player().Position();
  ASSERT_TRUE(WaitUntil([&] { return player().Position() < turnedAt - 0.3; }, 3000));
  player().SetRate(1);
  const double forwardFrom = player().Position();
  EXPECT_TRUE(WaitUntil([&] { return player().Position() > forwardFrom + 0.2; }, 3000));
  EXPECT_TRUE(player().IsPlaying());
}

TEST_F(MoviePlayerTest, StepMovesOneFrameAndStaysPaused) {
  // The fixture runs at 25 frames a second.
  player().SetPosition(0.4);
  // One frame lasts 1 / 25 = 0.04 s, so 0.4 becomes 0.44, and two steps back lead to 0.36.
  player().StepMBS(1);
  EXPECT_NEAR(player().Position(), 0.44, 1e-9);
  EXPECT_FALSE(player().IsPlaying());
  player().StepMBS(-1);
  player().StepMBS(-1);
  EXPECT_NEAR(player().Position(), 0.36, 1e-9);

  player().SetPosition(0);
  // A step back from the start stays at zero.
  player().StepMBS(-1);
  EXPECT_EQ(player().Position(), 0.0);

  player().Play();
  ASSERT_TRUE(waitPast(0.2));
  // Stepping ends playback at once, but the engine may be kept a little longer, so its return is
  // waited for.
  player().StepMBS(1);
  EXPECT_FALSE(player().IsPlaying());
  EXPECT_TRUE(WaitUntil([&] { return !player().HasEngine(); }));
}

TEST_F(MoviePlayerTest, NilMovieReleasesTheFileAndStops) {
  player().Play();
  ASSERT_TRUE(player().IsPlaying());
  player().SetMovie(nullptr);
  EXPECT_FALSE(player().IsPlaying());
  EXPECT_FALSE(player().HasEngine());
  EXPECT_EQ(player().Movie(), nullptr);
  // Only the fixture's own reference is left, so neither the player nor an engine holds on to the
  // movie.
  EXPECT_EQ(clip.use_count(), 1);
  // Without a movie the player neither plays nor moves.
  player().Play();
  player().SetPosition(1);
  EXPECT_FALSE(player().IsPlaying());
  EXPECT_EQ(player().Position(), 0.0);
}

TEST_F(MoviePlayerTest, AFileThatCannotBePlayedStopsAndGivesTheEngineBack) {
  // The file disappears after the movie was opened, so the failure can only come to light once
  // Play has begun to load it.
  ASSERT_TRUE(QFile::remove(clip->File().NativePath()));
  int stops = 0;
  player().StopEvent = [&] { ++stops; };
  player().Play();
  EXPECT_TRUE(WaitUntil([&] { return !player().IsPlaying(); }));
  EXPECT_FALSE(player().HasEngine());
  EXPECT_EQ(stops, 1);
}

TEST_F(MoviePlayerTest, GoToBeginningMovesAPlayingPlayer) {
  player().SetPosition(1.0);
  player().Play();
  ASSERT_TRUE(waitPast(1.05));
  // Called on the movie, not on the player: the player showing it has to follow.
  clip->GoToBeginningMBS();
  EXPECT_TRUE(player().IsPlaying());
  EXPECT_LT(player().Position(), 0.5);
  RunEventLoop(150);
  // Looks again after 150 ms, so a late report of the old position, above 1.0, would be noticed.
  EXPECT_LT(player().Position(), 0.7);
}

// Matroska is read by libavformat, not mpv's own reader; a movie drawn at a quarter of its size or
// less is decoded without deblocking. Both must still play a moving picture.
TEST_F(MoviePlayerTest, MatroskaAndMuchLargerMoviesPlayInACell) {
  // The streams are copied, so only the container differs from the usual clip.
  const QString mkv = fixtures.Make("clip.mkv", {"-i", fixtures.MovH264Aac("src.mov"), "-c", "copy"});
  // 1280 pixels shown in a control 160 wide is an eighth of the size, well under the quarter.
  const QString large = fixtures.Make("large.mov", {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25:duration=2",
                                                    "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  for (const QString& file : {mkv, large}) {
    SCOPED_TRACE(file.toStdString());
    MovieRef movie = OpenAsMovie(FolderItem(file));
    ASSERT_TRUE(movie);
    player().SetMovie(movie);
    player().Play();
    EXPECT_TRUE(WaitUntil([&] { return player().FramesPainted() > 1; }));
    EXPECT_TRUE(waitPast(0.3));
    EXPECT_GT(pictureColours(player()), 10);
    player().Stop();
  }
}

TEST_F(MoviePlayerTest, EnginesAtRestGiveTheirMemoryBackOnce) {
  player().Play();
  ASSERT_TRUE(WaitUntil([&] { return player().FramesPainted() > 0; }));
  player().Stop();
  const int trims = MpvEnginePool::TrimsAtRest();
  // One trim is expected after the rest period; the wait of ten periods is only an upper limit.
  // The second wait, longer than another whole period, shows that the trim does not repeat.
  EXPECT_TRUE(WaitUntil([&] { return MpvEnginePool::TrimsAtRest() == trims + 1; }, 10 * MpvEnginePool::RestMs));
  RunEventLoop(MpvEnginePool::RestMs + 200);
  EXPECT_EQ(MpvEnginePool::TrimsAtRest(), trims + 1);
}

TEST(MpvEngine, FileOptionsSkipDeblockingOnlyForAScaledDownPicture) {
  EXPECT_EQ(MpvEngine::FileOptions(1.5, false), "start=1.500000");
  // A negative start is raised to zero, and the deblocking option is added only when the flag is
  // true.
  EXPECT_EQ(MpvEngine::FileOptions(-2, true), "start=0.000000,vd-lavc-skiploopfilter=all");
}

TEST_F(MoviePlayerTest, EnginesBeyondThePoolLimitAreDestroyed) {
  MpvEnginePool::SetIdleLimit(1);
  PlayerWindow::Instance().Second().SetMovie(OpenAsMovie(FolderItem(fixtures.Mp4Mpeg4())));
  player().Play();
  PlayerWindow::Instance().Second().Play();
  EXPECT_EQ(MpvEngine::LiveCount(), 2);
  player().Stop();
  PlayerWindow::Instance().Second().Stop();
  // Both engines come back but only one may stay idle. The other's destruction is waited for, as
  // it need not happen inside Stop.
  EXPECT_TRUE(WaitUntil([] { return MpvEngine::LiveCount() == 1; }));
  EXPECT_EQ(MpvEnginePool::IdleCount(), 1);
}

TEST_F(MoviePlayerTest, PlayButtonOfTheBarStartsAndStops) {
  QWidget* widget = player().Widget();
  // Eight pixels in from the left and bottom edges lies on the play button of the bar.
  const QPoint play(8, player().Height() - 8);
  const auto click = [&] {
    // The events are sent directly and handled before sendEvent returns, so the state can be
    // checked right after a click. As in Qt's own events, the release no longer lists the button
    // as held.
    QMouseEvent press(QEvent::MouseButtonPress, play, widget->mapToGlobal(play), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, play, widget->mapToGlobal(play), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
  };
  click();
  EXPECT_TRUE(player().IsPlaying());
  click();
  EXPECT_FALSE(player().IsPlaying());
}

TEST_F(MoviePlayerTest, PaintsABlueBoxWithTheBarAtTheTopWithoutAMovie) {
  player().SetMovie(nullptr);
  const QImage shot = player().Widget()->grab().toImage();
  ASSERT_EQ(shot.size(), QSize(160, 136));
  // Without a movie the bar sits at the top: row 8 is inside it and not blue, while row 20 is just
  // below it and blue again.
  EXPECT_EQ(shot.pixelColor(80, 80), QColor(40, 70, 160));
  EXPECT_NE(shot.pixelColor(80, 8), QColor(40, 70, 160));
  EXPECT_EQ(shot.pixelColor(80, 20), QColor(40, 70, 160));

  // Shrunk to a 32-pixel thumbnail it still paints.
  player().SetBounds(0, 0, 32, 40);
  EXPECT_EQ(player().Widget()->grab().toImage().pixelColor(16, 30), QColor(40, 70, 160));
}

TEST(PlayerBar, KeepsPlayAndTrackAndDropsButtonsWhenNarrow) {
  // Buttons give way in order as the bar narrows: at 72 pixels the step buttons are gone, at 32
  // the speaker as well.
  struct Case {
    int width;
    bool speaker, step;
  } cases[] = {{32, false, false}, {72, true, false}, {160, true, true}};
  for (const Case& c : cases) {
    const PlayerBarLayout layout = LayoutPlayerBar(QRect(0, 0, c.width, 16), true, true);
    EXPECT_FALSE(layout.play.isEmpty()) << c.width;
    EXPECT_FALSE(layout.track.isEmpty()) << c.width;
    EXPECT_EQ(!layout.speaker.isEmpty(), c.speaker) << c.width;
    EXPECT_EQ(!layout.stepBack.isEmpty(), c.step) << c.width;
    // QRect's right is the last pixel inside the rectangle, so width - 1 is the furthest any part
    // may reach.
    EXPECT_LE(std::max({layout.play.right(), layout.track.right(), layout.speaker.right(), layout.stepForward.right()}),
              c.width - 1);
  }
  const PlayerBarLayout wide = LayoutPlayerBar(QRect(0, 0, 160, 16), true, true);
  EXPECT_EQ(PlayerBarFraction(wide, wide.track.left()), 0.0);
  // The track's last pixel must give exactly 1.0, or the end of the movie could not be reached by
  // clicking.
  EXPECT_EQ(PlayerBarFraction(wide, wide.track.right()), 1.0);
}
} // namespace

namespace {
// Pixels of the picture area that are plainly red.
int redPixels(MoviePlayer& player) {
  // Samples every second pixel each way, so the result is a count of samples, about a quarter of
  // the red area.
  const QImage shot = player.Widget()->grab().toImage();
  int red = 0;
  for (int y = 2; y < player.Height() - MoviePlayer::ControllerHeight - 2; y += 2)
    for (int x = 2; x < player.Width() - 2; x += 2) {
      const QColor c = shot.pixelColor(x, y);
      if (c.red() > 150 && c.green() < 90 && c.blue() < 90) ++red;
    }
  return red;
}
} // namespace

// An engine comes back to the pool holding the last picture of its movie; the next movie it is
// given never shows that picture, also when the next movie cannot be played.
TEST_F(MoviePlayerTest, AMovieThatCannotBePlayedNeverShowsTheLastMoviesPicture) {
  // With room for a single idle engine, the one that just showed red is the one the next Play
  // receives.
  MpvEnginePool::SetIdleLimit(1);
  const QString red = fixtures.Make("red.mov", {"-f", "lavfi", "-i", "color=red:size=64x48:rate=25:duration=2", "-c:v",
                                                "libx264", "-pix_fmt", "yuv420p"});
  const std::vector<std::pair<const char*, std::function<void(const QString&)>>> spoils = {
      {"deleted", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }},
      {"a folder in its place",
       [](const QString& path) {
         ASSERT_TRUE(QFile::remove(path));
         ASSERT_TRUE(QDir().mkdir(path));
       }},
      {"cut short",
       [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.resize(512));
       }},
  };
  for (const auto& [how, spoil] : spoils) {
    SCOPED_TRACE(how);
    // The first three letters of each label differ, which gives every round a file of its own.
    const QString path = fixtures.MovH264Aac(QString("gone-%1.mov").arg(QString(how).left(3)));
    MovieRef b = OpenAsMovie(FolderItem(path));
    ASSERT_TRUE(b);
    // Spoiled only after it was opened, so the player is given a valid movie whose file no longer
    // plays.
    spoil(path);
    // The engine goes back to the same control first and then to the neighbouring one, since a
    // leftover picture could be held by the engine or by the control.
    for (MoviePlayer* cell : {&player(), &PlayerWindow::Instance().Second()}) {
      MovieRef a = OpenAsMovie(FolderItem(red));
      ASSERT_TRUE(a);
      player().SetMovie(a);
      player().Play();
      ASSERT_TRUE(WaitUntil([&] { return player().FramesPainted() > 2 && redPixels(player()) > 100; }));
      // The pointer leaves the red cell for the next one at once.
      player().Stop();
      cell->SetMovie(b);
      cell->Play();
      int shown = 0;
      WaitUntil([&] {
        // Looks on every poll and keeps the highest count, so even a brief flash of the old
        // picture is recorded.
        shown = std::max(shown, redPixels(*cell));
        return !cell->IsPlaying();
      });
      EXPECT_FALSE(cell->IsPlaying());
      RunEventLoop(50);
      EXPECT_EQ(std::max(shown, redPixels(*cell)), 0);
      cell->SetMovie(nullptr);
    }
  }
}
