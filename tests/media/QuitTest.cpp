#include "support/Fixtures.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The program quits with engines playing, showing a still, opening a file and idle in the pool;
// each quit frees every engine before the event loop returns and ends the process. A hang shows
// as a process that has not ended long after its quit.
TEST(Quit, EndsEveryTimeWithEnginesInEveryState) {
  Fixtures fx;
  const QString movie = fx.MovH264Aac();
  constexpr int Quits = 50;
  constexpr int AtOnce = 5;
  constexpr int HangMs = 30000;
  int ended = 0;
  for (int round = 0; round < Quits / AtOnce; ++round) {
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < AtOnce; ++i) {
      auto run = std::make_unique<QProcess>();
      run->setProcessChannelMode(QProcess::ForwardedErrorChannel);
      run->start(KAVINDO_QUIT_HELPER, {movie});
      runs.push_back(std::move(run));
    }
    for (auto& run : runs) {
      ASSERT_TRUE(run->waitForStarted(HangMs));
      const bool finished = run->waitForFinished(HangMs);
      if (!finished) run->kill(), run->waitForFinished(HangMs);
      EXPECT_TRUE(finished) << "quit " << ended << " did not end";
      EXPECT_EQ(run->exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(run->exitCode(), 0);
      ++ended;
    }
  }
  EXPECT_EQ(ended, Quits);
}

} // namespace
