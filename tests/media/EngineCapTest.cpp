/*
 * Plays more movie cells than the engine pool allows and checks which cells are stopped, how many
 * engines live and how many wait idle. The fixture builds a window with two cells more than the
 * cap, gives each its own movie and records stop events in order. Pool settings are static and the
 * window is a single instance, so both are set up before each test and cleared after it.
 */
#include "platform/framework/Window.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/MpvEngine.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {
class CellsWindow : public WindowOf<CellsWindow> {
public:
  static QString ClassName() { return "CellsWindow"; }
  MoviePlayer& Cell(int i) const { return Arr<MoviePlayer>("Cell")(i); }

protected:
  QJsonObject Description(const QString&) const override {
    // The design holds only the cell with index 0; SetUp adds the others to the same control
    // array.
    const QJsonObject cell{
        {"name", "Cell"}, {"class", "MoviePlayer"}, {"index", 0}, {"left", 0}, {"top", 0}, {"width", 80},
        {"height", 76}};
    return QJsonObject{{"title", "Cells"}, {"width", 800}, {"height", 400}, {"controls", QJsonArray{cell}}};
  }

private:
  friend class WindowOf<CellsWindow>;
  CellsWindow() = default;
};

class EngineCapTest : public testing::Test {
protected:
  void SetUp() override {
    MpvEnginePool::SetAudioOutput("null");
    // The idle limit is the 2 that the second test expects to find waiting after cells stop.
    MpvEnginePool::SetIdleLimit(2);
    CellsWindow& w = CellsWindow::Instance();
    const MovieRef clip = OpenAsMovie(FolderItem(fixtures.MovH264Aac()));
    ASSERT_TRUE(clip);
    for (int i = 0; i < Cells; ++i) {
      MoviePlayer& cell = i == 0 ? w.Cell(0) : w.Arr<MoviePlayer>("Cell").Add();
      // Each cell its own movie object, as on a page.
      cell.SetMovie(OpenAsMovie(clip->File()));
      // The index is copied into the callback, so the vector lists the stopped cells in the order
      // they stopped.
      cell.StopEvent = [this, i] { stopped.push_back(i); };
    }
  }
  void TearDown() override {
    // The window closes first so that its cells let go of their engines, and the loop then turns
    // to finish pending work before the pool is emptied.
    CellsWindow::CloseAll();
    RunEventLoop(20);
    MpvEnginePool::Clear();
  }
  static int playingCount() {
    int playing = 0;
    for (int i = 0; i < Cells; ++i)
      playing += CellsWindow::Instance().Cell(i).IsPlaying() ? 1 : 0;
    return playing;
  }

  // Two cells beyond the cap are enough to push out two others: with a cap of N, cells N and N + 1
  // are the extra ones.
  static constexpr int Cells = MpvEnginePool::MaxLiveEngines + 2;
  Fixtures fixtures;
  std::vector<int> stopped;
};

TEST_F(EngineCapTest, PlayingPastTheCapStopsTheCellStartedLongestAgo) {
  CellsWindow& w = CellsWindow::Instance();
  for (int i = 0; i < MpvEnginePool::MaxLiveEngines; ++i)
    w.Cell(i).Play();
  EXPECT_EQ(playingCount(), MpvEnginePool::MaxLiveEngines);
  EXPECT_TRUE(stopped.empty());

  // Cell 1 is started again: it is now the newest, so cell 0 and then cell 2 make room.
  w.Cell(1).Stop();
  w.Cell(1).Play();
  // Forgets anything recorded so far, so the vector then lists only cells stopped to make room.
  stopped.clear();
  w.Cell(MpvEnginePool::MaxLiveEngines).Play();
  w.Cell(MpvEnginePool::MaxLiveEngines + 1).Play();
  EXPECT_EQ(stopped, (std::vector<int>{0, 2}));
  EXPECT_FALSE(w.Cell(0).IsPlaying());
  EXPECT_FALSE(w.Cell(0).HasEngine());
  EXPECT_TRUE(w.Cell(1).IsPlaying());
  EXPECT_TRUE(w.Cell(MpvEnginePool::MaxLiveEngines + 1).IsPlaying());
  EXPECT_EQ(playingCount(), MpvEnginePool::MaxLiveEngines);
  // An engine being closed can still count as live for a moment, so the count is waited for and
  // not checked at once.
  EXPECT_TRUE(WaitUntil([] { return MpvEngine::LiveCount() <= MpvEnginePool::MaxLiveEngines; }));

  // The stopped cells still show a picture and play again when asked, stopping the next oldest.
  w.Cell(0).Play();
  // Cells 0 and 2 have gone and cell 1 was restarted, so cell 3 is now the one started longest ago
  // and gives way.
  EXPECT_TRUE(w.Cell(0).IsPlaying());
  EXPECT_EQ(stopped, (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(playingCount(), MpvEnginePool::MaxLiveEngines);
}

TEST_F(EngineCapTest, EnginesGivenBackWaitIdleOnlyWithinTheCap) {
  CellsWindow& w = CellsWindow::Instance();
  for (int i = 0; i < MpvEnginePool::MaxLiveEngines; ++i)
    w.Cell(i).Play();
  // All taken: the pool builds no spare beside them.
  MpvEnginePool::Prewarm(2);
  EXPECT_EQ(MpvEnginePool::IdleCount(), 0);
  w.Cell(0).Stop();
  w.Cell(1).Stop();
  // The two engines given back just fill the idle limit. Together with those in use they make up
  // the cap, so the live count does not change.
  EXPECT_EQ(MpvEnginePool::IdleCount(), 2);
  EXPECT_TRUE(WaitUntil([] { return MpvEngine::LiveCount() == MpvEnginePool::MaxLiveEngines; }));
  for (int i = 2; i < MpvEnginePool::MaxLiveEngines; ++i)
    w.Cell(i).Stop();
  // With each cell stopped, the idle limit keeps two engines and the others are closed, which
  // brings the live count down to 2.
  EXPECT_EQ(MpvEnginePool::InUseCount(), 0);
  EXPECT_TRUE(WaitUntil([] { return MpvEngine::LiveCount() == 2; }));
}
} // namespace
