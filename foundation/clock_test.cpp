/*
 * Checks that a fake clock takes over the process clock, that sleeps and waits move its time
 * without real delay, and that the steady clock returns afterwards.
 */
#include "foundation/clock.h"

#include <gtest/gtest.h>


namespace vt {
namespace {

using namespace std::chrono_literals;

TEST(FakeClock, SleepsAdvanceTimeAndAreRecorded) {
  {
    // The inner block ends the fake's life before the last check.
    FakeClock fake;
    EXPECT_EQ(&clock(), &fake);
    TimePoint start = clock().now();
    clock().sleepFor(300ms);
    clock().sleepFor(20s);
    EXPECT_EQ(clock().now() - start, 20300ms);
    EXPECT_EQ(fake.sleeps(), (std::vector<Duration>{300ms, 20s}));
  }
  EXPECT_NE(dynamic_cast<SteadyClock*>(&clock()), nullptr);
}

TEST(FakeClock, WaitJumpsToTheDeadlineUnlessReadyComesFirst) {
  FakeClock fake;
  std::mutex m;
  std::condition_variable cv;
  std::unique_lock<std::mutex> lock(m);
  bool ready = false;
  // Nothing sets ready, so the wait gives up and time jumps the full 4 seconds.
  EXPECT_FALSE(clock().waitUntil(cv, lock, clock().now() + 4s, [&] { return ready; }));
  EXPECT_EQ(fake.elapsed(), 4s);

  ready = true;
  EXPECT_TRUE(clock().waitUntil(cv, lock, clock().now() + 1h, [&] { return ready; }));
  // The one-hour wait was ready at once, so no time was added.
  EXPECT_EQ(fake.elapsed(), 4s);
}

}  // namespace
}  // namespace vt
