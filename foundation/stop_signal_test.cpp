#include "foundation/stop_signal.h"

#include <gtest/gtest.h>

#include <thread>

namespace vt {
namespace {

using std::chrono::hours;
using std::chrono::seconds;

TEST(StopSignal, AWaitNotStoppedLastsItsWholeTimeOnTheClock) {
  FakeClock clock;
  StopSignal signal;
  EXPECT_FALSE(signal.waitFor(seconds(10)));
  EXPECT_GE(clock.elapsed(), seconds(10));
  EXPECT_FALSE(signal.stopped());
}

TEST(StopSignal, StoppingWakesAWaitAndEndsEveryLaterOneAtOnce) {
  // The steady clock: without the wake-up this test would wait for an hour.
  StopSignal signal;
  bool stoppedDuringWait = false;
  std::thread worker([&] { stoppedDuringWait = signal.waitFor(hours(1)); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  signal.stop();
  worker.join();
  EXPECT_TRUE(stoppedDuringWait);
  EXPECT_TRUE(signal.waitFor(hours(1)));
}

}  // namespace
}  // namespace vt
