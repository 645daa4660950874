/*
 * Drives the progress bar on a fake clock and an event loop: the climb to 100 and the end of the
 * timer, then a restart and a stop in mid-run.
 */
#include "wlanwizard/flow/submitting_progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace vt {
namespace {

using std::chrono::seconds;

TEST(SubmittingProgress, StepsOnceAtOnceThenEveryTwoSecondsUpToAHundred) {
  FakeClock clock;
  EventLoop loop;
  std::vector<int> values;
  SubmittingProgress progress(loop, [&](int v) { values.push_back(v); });
  progress.start();
  EXPECT_EQ(progress.value(), 1);
  loop.runFor(seconds(1));
  EXPECT_EQ(progress.value(), 1);
  loop.runFor(seconds(1));
  EXPECT_EQ(progress.value(), 2);
  // 99 more steps take 198 seconds; the timer then ends at its next tick.
  loop.runFor(seconds(197));
  EXPECT_EQ(progress.value(), 100);
  // The value reached 100 at 198 seconds; the tick at 200 finds the maximum and cancels the timer.
  EXPECT_TRUE(progress.running());
  loop.runFor(seconds(2));
  EXPECT_FALSE(progress.running());
  loop.runFor(seconds(60));
  EXPECT_EQ(progress.value(), 100);
  // The tick that ends the timer reports no value, so there are no more calls than steps.
  ASSERT_EQ(values.size(), 100u);
  EXPECT_EQ(values.back(), 100);
}

TEST(SubmittingProgress, ANewRunStartsAgainFromTheBeginningWithOneTimer) {
  FakeClock clock;
  EventLoop loop;
  SubmittingProgress progress(loop, nullptr);
  progress.start();
  loop.runFor(seconds(10));
  // The step taken at once plus five ticks.
  EXPECT_EQ(progress.value(), 6);
  progress.start();
  EXPECT_EQ(progress.value(), 1);
  loop.runFor(seconds(4));
  EXPECT_EQ(progress.value(), 3);  // one step per 2 seconds, not two
  progress.stop();
  loop.runFor(seconds(10));
  EXPECT_EQ(progress.value(), 3);
}

}  // namespace
}  // namespace vt
