#include "platform/media/MpvEngine.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"

#include <QElapsedTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {
const QSize CellSize(80, 60);

// Milliseconds from Load to the movie's first picture drawn, or -1.
double toFirstPicture(MpvEngine& engine, const QString& movie) {
  engine.FrameReady = [] {}; // a player that draws when it paints
  QElapsedTimer clock;
  clock.start();
  engine.Load(movie, 0);
  if (!WaitUntil([&] { return engine.RenderIfNew(CellSize); }, 10000)) return -1;
  return double(clock.nsecsElapsed()) / 1e6;
}

class EngineReuseTest : public testing::Test {
protected:
  void SetUp() override {
    MpvEnginePool::SetAudioOutput("null");
    MpvEnginePool::SetIdleLimit(2);
    MpvEnginePool::Clear();
    movie = fixtures.MovH264Aac();
  }
  void TearDown() override {
    MpvEnginePool::Clear();
    RunEventLoop(20);
  }

  // The best of a few first pictures on engines just made.
  double freshEngine() {
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
      std::unique_ptr<MpvEngine> engine = MpvEngine::Create();
      if (!engine) return -1;
      const double ms = toFirstPicture(*engine, movie);
      if (ms < 0) return -1;
      best = std::min(best, ms);
    }
    return best;
  }

  Fixtures fixtures;
  QString movie;
};

// A rollover takes the engine the last cell gave back while it played. mpv's output still holds the
// picture it had ready for that cell, and waits 0.2 s for it to be drawn before opening the next file:
// the next cell's first picture must come as soon as on an engine just made, whether the cell had
// drawn every picture until it stopped or had left the last one undrawn.
TEST_F(EngineReuseTest, AnEngineGivenBackWhilePlayingStartsTheNextMovieAsSoonAsANewOne) {
  const double fresh = freshEngine();
  ASSERT_GT(fresh, 0);
  for (const bool drawsToTheEnd : {true, false}) {
    SCOPED_TRACE(drawsToTheEnd ? "every picture drawn" : "the last picture left undrawn");
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
      std::unique_ptr<MpvEngine> engine = MpvEnginePool::Take();
      ASSERT_TRUE(engine);
      ASSERT_GT(toFirstPicture(*engine, movie), 0);
      engine->SetPaused(false);
      ASSERT_TRUE(WaitUntil(
          [&] {
            engine->RenderIfNew(CellSize);
            return engine->TimePos() > 0.3;
          },
          10000));
      if (!drawsToTheEnd) RunEventLoop(100); // playing on, with nobody drawing
      // The next cell entered at once.
      MpvEnginePool::Give(std::move(engine));
      ASSERT_EQ(MpvEnginePool::IdleCount(), 1);
      engine = MpvEnginePool::Take();
      const double reused = toFirstPicture(*engine, movie);
      ASSERT_GT(reused, 0);
      best = std::min(best, reused);
      MpvEnginePool::Give(std::move(engine));
      RunEventLoop(20);
    }
    // The wait, when it happens, is 200 ms on top of the same work.
    EXPECT_LT(best, fresh + 120) << "fresh engine: " << fresh << " ms";
  }
}
} // namespace
