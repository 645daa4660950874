/*
 * Checks the order of tasks and timers, delivery across threads, nested runs and the main-thread
 * dispatch. Tests about timing install a FakeClock and compare exact times; those with a second
 * thread use the real clock, and their run durations are only upper bounds.
 */
#include "foundation/run_loop.h"

#include <gtest/gtest.h>

#include <thread>

namespace vt {
namespace {

using namespace std::chrono_literals;

TEST(EventLoop, TimersFireInOrderWithinTheRunDuration) {
  FakeClock fake;
  EventLoop loop;
  std::vector<std::string> events;
  TimePoint start = clock().now();
  // The label pointer is copied because the parameter is gone when the timer fires. Dividing by
  // 1ms gives a plain count, so one second reads "@1000".
  auto at = [&](const char* what) { return [&, what] { events.push_back(what + std::string("@") + std::to_string((clock().now() - start) / 1ms)); }; };
  loop.postAfter(3s, at("late"));
  loop.postAfter(1s, at("early"));
  auto repeating = loop.addRepeatingTimer(2s, at("tick"));
  auto cancelled = loop.postAfter(500ms, at("never"));
  loop.cancelTimer(cancelled);
  loop.post(at("now"));
  // The end falls between the ticks at 4000 and 6000, so just two ticks are expected.
  loop.runFor(4500ms);
  EXPECT_EQ(events, (std::vector<std::string>{"now@0", "early@1000", "tick@2000", "late@3000", "tick@4000"}));
  // The run lasts until its deadline, not merely until the last event.
  EXPECT_EQ(fake.elapsed(), 4500ms);
  loop.cancelTimer(repeating);
  loop.runFor(3s);
  EXPECT_EQ(events.size(), 5u);
}

TEST(EventLoop, TasksPostedFromAnotherThreadRunOnTheLoopThread) {
  EventLoop loop;
  std::thread::id ranOn;
  std::thread worker([&] {
    loop.post([&] {
      ranOn = std::this_thread::get_id();
      loop.stop();
    });
  });
  loop.runFor(10s);
  worker.join();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// The inner run takes the stop request, so the outer one goes on and still reaches the timer at 2
// s.
TEST(EventLoop, NestedRunsDeliverTasksAndStopEndsOnlyTheInnerRun) {
  FakeClock fake;
  EventLoop loop;
  std::vector<int> order;
  loop.post([&] {
    order.push_back(1);
    loop.post([&] {
      order.push_back(2);
      loop.stop();
    });
    loop.runFor(1h);  // the inner run ends at the stop
    order.push_back(3);
  });
  loop.postAfter(2s, [&] { order.push_back(4); });
  loop.runFor(5s);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(MainQueue, DispatchMainSyncWaitsForTheMainThread) {
  ASSERT_TRUE(isMainThread());
  int value = 0;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    dispatchMainSync([&] { value = 42; });
    done = true;
    // Posted after the synchronous call has returned, so the loop cannot be stopped before value
    // is set.
    dispatchMain([] { RunLoop::main().stop(); });
  });
  // The main loop has to run here, or the worker would wait forever for its task.
  RunLoop::current().runFor(10s);
  worker.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(value, 42);
}

}  // namespace
}  // namespace vt
