// The device screen's check queue on real threads: checks of different machines overlap up to
// the pool's bound, one machine's reports keep their order, marks settle independently of later
// reports, a new generation drops older outcomes, and the queue's end never waits for a check.

#include "assistant/screens/device_check_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/run_loop.h"

namespace vt {
namespace {

// Checks that block until the test opens their gate, counting how many run at once.
class Gates {
 public:
  DeviceCheckQueue::Check blocking(const std::string& gate, bool outcome = true) {
    return [this, gate, outcome](const Dict&) {
      std::unique_lock<std::mutex> lock(mutex_);
      ++running_;
      ++started_;
      most_ = std::max(most_, running_);
      cv_.notify_all();
      cv_.wait_for(lock, std::chrono::seconds(20), [&] { return opened(gate); });
      --running_;
      return outcome;
    };
  }
  void open(const std::string& gate) {
    std::lock_guard<std::mutex> g(mutex_);
    open_.push_back(gate);
    cv_.notify_all();
  }
  // Waits (bounded) until n checks have started.
  bool waitStarted(int n) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, std::chrono::seconds(20), [&] { return started_ >= n; });
  }
  int started() {
    std::lock_guard<std::mutex> g(mutex_);
    return started_;
  }
  int most() {
    std::lock_guard<std::mutex> g(mutex_);
    return most_;
  }

 private:
  bool opened(const std::string& gate) const {
    return std::find(open_.begin(), open_.end(), gate) != open_.end() ||
           std::find(open_.begin(), open_.end(), "*") != open_.end();
  }
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::string> open_;
  int running_ = 0;
  int started_ = 0;
  int most_ = 0;
};

class DeviceCheckQueueTest : public ::testing::Test {
 protected:
  DeviceCheckQueue::Apply record(const std::string& name) {
    return [this, name](const Dict&, bool passed) {
      applied.push_back(name + (passed ? "+" : "-"));
    };
  }
  // Runs the main loop until the condition holds (bounded).
  template <typename Condition>
  bool runUntil(Condition condition) {
    for (int i = 0; i < 2000 && !condition(); ++i) RunLoop::main().runFor(std::chrono::milliseconds(5));
    return condition();
  }

  // Workers are never waited for: let every check finish before the gates go.
  void TearDown() override {
    gates.open("*");
    runUntil([&] { return queue.pending() == 0; });
  }

  Gates gates;
  std::vector<std::string> applied;
  DeviceCheckQueue queue;
};

TEST_F(DeviceCheckQueueTest, ChecksOfDifferentMachinesOverlapUpToTheBound) {
  const int reports = static_cast<int>(DeviceCheckQueue::kWorkers) + 4;
  for (int i = 0; i < reports; ++i) {
    queue.enqueue(Dict{}, "machine " + std::to_string(i), gates.blocking("*"),
                  record(std::to_string(i)));
  }
  ASSERT_TRUE(gates.waitStarted(static_cast<int>(DeviceCheckQueue::kWorkers)));
  EXPECT_EQ(gates.started(), static_cast<int>(DeviceCheckQueue::kWorkers));
  gates.open("*");
  ASSERT_TRUE(runUntil([&] { return queue.pending() == 0; }));
  EXPECT_EQ(gates.most(), static_cast<int>(DeviceCheckQueue::kWorkers));
  EXPECT_EQ(applied.size(), static_cast<std::size_t>(reports));
}

TEST_F(DeviceCheckQueueTest, OneMachinesReportsKeepTheirOrderWhileOthersPass) {
  // A slow check of A, a later fast report of A and one of A without a check, then B.
  queue.enqueue(Dict{}, "A", gates.blocking("A1", false), record("A1"));
  queue.enqueue(Dict{}, "A", [](const Dict&) { return true; }, record("A2"));
  queue.enqueue(Dict{}, "A", {}, record("A3"));
  queue.enqueue(Dict{}, "B", [](const Dict&) { return true; }, record("B"));
  ASSERT_TRUE(runUntil([&] { return !applied.empty(); }));
  EXPECT_EQ(applied, std::vector<std::string>{"B+"});
  EXPECT_EQ(gates.started(), 1);  // A2 waits for A1
  gates.open("A1");
  ASSERT_TRUE(runUntil([&] { return queue.pending() == 0; }));
  EXPECT_EQ(applied, (std::vector<std::string>{"B+", "A1-", "A2+", "A3+"}));
}

TEST_F(DeviceCheckQueueTest, AMarkSettlesWhenWhatCameBeforeItIsApplied) {
  queue.enqueue(Dict{}, "A", gates.blocking("A"), record("A"));
  std::uint64_t mark = queue.mark();
  queue.enqueue(Dict{}, "B", gates.blocking("B"), record("B"));
  ASSERT_TRUE(gates.waitStarted(2));
  RunLoop::main().runFor(std::chrono::milliseconds(20));
  EXPECT_FALSE(queue.settledThrough(mark));
  gates.open("A");
  ASSERT_TRUE(runUntil([&] { return queue.settledThrough(mark); }));
  EXPECT_EQ(applied, std::vector<std::string>{"A+"});
  EXPECT_EQ(queue.pending(), 1u);
  EXPECT_FALSE(queue.settledThrough(queue.mark()));
  gates.open("B");
  ASSERT_TRUE(runUntil([&] { return queue.settledThrough(queue.mark()); }));
}

TEST_F(DeviceCheckQueueTest, ANewGenerationDropsTheOutcomesOfEarlierReports) {
  queue.enqueue(Dict{}, "A", gates.blocking("A"), record("A"));
  queue.enqueue(Dict{}, "A", {}, record("A again"));
  ASSERT_TRUE(gates.waitStarted(1));
  queue.newGeneration();
  queue.enqueue(Dict{}, "B", {}, record("B"));
  gates.open("A");
  ASSERT_TRUE(runUntil([&] { return queue.pending() == 0; }));
  EXPECT_EQ(applied, std::vector<std::string>{"B+"});
}

TEST(DeviceCheckQueueEnd, NeverWaitsForACheckThatBlocks) {
  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  auto started = std::make_shared<std::promise<void>>();
  auto applied = std::make_shared<bool>(false);
  auto queue = std::make_unique<DeviceCheckQueue>();
  queue->enqueue(
      Dict{}, "A",
      [released, started](const Dict&) {
        started->set_value();
        released.wait();  // a machine that never answers
        return true;
      },
      [applied](const Dict&, bool) { *applied = true; });
  started->get_future().wait();
  auto ended = std::async(std::launch::async, [&] { queue.reset(); });
  bool endedWhileBlocked = ended.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  release->set_value();
  ended.wait();
  EXPECT_TRUE(endedWhileBlocked);
  RunLoop::main().runFor(std::chrono::milliseconds(50));
  EXPECT_FALSE(*applied);
}

}  // namespace
}  // namespace vt
