/*
 * Exercises the loop that RunLoop::main() returns in the ways it can be driven: by runFor, by a
 * nested run() and by Qt's own exec(). The tests share that loop, so a timer left behind would
 * fire in a later one.
 */
#include "gui/qt_run_loop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <thread>
#include <vector>

#include "foundation/clock.h"
#include "foundation/run_loop.h"

namespace vt::gui {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(QtRunLoop, WorkFromOtherThreadsRunsOnTheGuiThreadInOrder) {
  std::vector<int> order;
  bool allOnMain = true;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) {
      // i is captured by value, since the worker's loop has usually moved on by the time the task
      // runs.
      dispatchMain([&, i] {
        allOnMain = allOnMain && isMainThread();
        order.push_back(i);
      });
    }
    // The worker waits for its hand-over while the GUI thread goes on processing events.
    dispatchMainSync([&] { order.push_back(3); });
  });
  while (order.size() < 4) RunLoop::main().runFor(milliseconds(10));
  // Joined only after all four entries have arrived: joining earlier would block the GUI thread
  // while the worker waits for it in dispatchMainSync.
  worker.join();
  EXPECT_TRUE(allOnMain);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST(QtRunLoop, TimersAreDueByTheProcessClock) {
  FakeClock fake;
  std::vector<std::pair<int, Duration>> fired;
  TimePoint start = clock().now();
  RunLoop& loop = RunLoop::main();
  // The later timer is added first, so the expected order 2, 1 can come only from the due times.
  loop.postAfter(milliseconds(500), [&] { fired.emplace_back(1, clock().now() - start); });
  loop.postAfter(milliseconds(100), [&] { fired.emplace_back(2, clock().now() - start); });
  RunLoop::TimerId cancelled =
      loop.postAfter(milliseconds(300), [&] { fired.emplace_back(3, Duration()); });
  loop.cancelTimer(cancelled);
  loop.runFor(seconds(1));
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired[0].first, 2);
  EXPECT_EQ(fired[0].second, milliseconds(100));
  EXPECT_EQ(fired[1].first, 1);
  EXPECT_EQ(fired[1].second, milliseconds(500));
}

TEST(QtRunLoop, QtEventsAreProcessedWhileItRuns) {
  bool qtTimerFired = false;
  // This timer belongs to Qt and is unknown to the run loop's own queue, so it fires only if
  // runFor processes Qt's events.
  QTimer::singleShot(0, [&] { qtTimerFired = true; });
  RunLoop::main().runFor(milliseconds(20));
  EXPECT_TRUE(qtTimerFired);
}

TEST(QtRunLoop, StopEndsANestedRun) {
  RunLoop& loop = RunLoop::main();
  int repeats = 0;
  RunLoop::TimerId id = loop.addRepeatingTimer(milliseconds(1), [&] {
    if (++repeats == 3) loop.stop();
  });
  loop.run();
  // The callback holds references to locals of this test, so the timer must go before they do.
  loop.cancelTimer(id);
  EXPECT_EQ(repeats, 3);
}

TEST(QtRunLoop, TimersAlsoFireUnderQtsOwnLoop) {
  // The program runs QApplication::exec(), not runFor: the timer must wake Qt by itself.
  RunLoop& loop = RunLoop::main();
  bool fired = false;
  loop.postAfter(milliseconds(5), [&] {
    fired = true;
    QApplication::exit(0);
  });
  // Returns only through the exit() in the callback: a timer that failed to wake Qt would hang the
  // test here.
  QApplication::exec();
  EXPECT_TRUE(fired);
}

}  // namespace
}  // namespace vt::gui
