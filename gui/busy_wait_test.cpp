#include "gui/busy_wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "foundation/run_loop.h"

namespace vt::gui {
namespace {

using std::chrono::milliseconds;

void runUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 400 && !done(); ++i) RunLoop::main().runFor(milliseconds(5));
}

// During a wait the window takes no input and shows the indicator with the message; a wait that
// the continuation starts follows on without the window becoming usable, and whenIdle runs after
// the last one, in the order the tasks came.
TEST(BusyWait, TheWindowRefusesInputUntilTheLastChainedWaitHasEnded) {
  QWidget window;
  auto* button = new QPushButton("Next", &window);
  auto* indicator = new QWidget(&window);
  auto* message = new QLabel(indicator);
  window.show();
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  BusyWait busy(&window, indicator, message);
  EXPECT_FALSE(indicator->isVisibleTo(&window));

  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::vector<std::string> order;
  std::vector<bool> enabledBetween;
  busy.run([released] { released.wait(); },
           [&] {
             order.push_back("first done");
             enabledBetween.push_back(window.isEnabled());
             busy.run([] {}, [&] { order.push_back("second done"); });
           },
           "Installing");
  busy.whenIdle([&] { order.push_back("idle 1"); });
  busy.whenIdle([&] { order.push_back("idle 2"); });
  EXPECT_TRUE(busy.busy());
  EXPECT_FALSE(window.isEnabled());
  EXPECT_TRUE(indicator->isVisibleTo(&window));
  EXPECT_EQ(message->text(), "Installing");
  QTest::mouseClick(button, Qt::LeftButton);
  RunLoop::main().runFor(milliseconds(20));
  EXPECT_TRUE(order.empty());

  release.set_value();
  runUntil([&] { return !busy.busy(); });
  EXPECT_EQ(order, (std::vector<std::string>{"first done", "second done", "idle 1", "idle 2"}));
  EXPECT_EQ(enabledBetween, std::vector<bool>{false});
  EXPECT_EQ(clicks, 0);  // the click made during the wait is not replayed
  EXPECT_TRUE(window.isEnabled());
  EXPECT_FALSE(indicator->isVisibleTo(&window));
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  std::vector<std::string> before = order;
  busy.whenIdle([&] { order.push_back("at once"); });
  EXPECT_EQ(order.size(), before.size() + 1);
}

TEST(BusyWait, NoContinuationRunsOnceTheWaitIsGone) {
  QWidget window;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> finished{false};
  bool continued = false;
  {
    BusyWait busy(&window);
    busy.run(
        [released, &finished] {
          released.wait();
          finished = true;
        },
        [&] { continued = true; });
    EXPECT_FALSE(window.isEnabled());
  }
  EXPECT_TRUE(window.isEnabled());  // given back with the wait
  release.set_value();
  runUntil([&] { return finished.load(); });
  RunLoop::main().runFor(milliseconds(20));
  EXPECT_FALSE(continued);
}

}  // namespace
}  // namespace vt::gui
