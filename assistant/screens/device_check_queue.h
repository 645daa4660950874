#pragma once
// The device screen's reports of network machines: each machine's blocking check runs on a pool
// of worker threads (at most kWorkers at once) and each outcome is applied on the main thread as
// soon as it is known. Reports of the same machine (the same order key) are checked and applied
// one at a time, in the order they came, so a newer report always has the last word; reports of
// different machines do not wait for one another. A report without a check is applied as soon as
// the earlier reports of its machine are. Outcomes of an older generation (before the list was
// cleared) are dropped.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/value.h"

namespace vt {

class DeviceCheckQueue {
 public:
  using Check = std::function<bool(const Dict& device)>;
  // Runs on the main thread with the report's outcome.
  using Apply = std::function<void(const Dict& device, bool passed)>;

  static constexpr std::size_t kWorkers = 16;

  DeviceCheckQueue();
  ~DeviceCheckQueue();  // waits for the checks in progress; later outcomes are dropped
  DeviceCheckQueue(const DeviceCheckQueue&) = delete;
  DeviceCheckQueue& operator=(const DeviceCheckQueue&) = delete;

  // check empty: the report needs no check and passes. Reports of one orderKey keep their order.
  void enqueue(Dict device, std::string orderKey, Check check, Apply apply);
  // Drops the outcomes of everything enqueued so far.
  void newGeneration();
  // Reports enqueued whose outcome has not been applied or dropped yet (main thread).
  std::size_t pending() const;
  // A mark of everything enqueued so far, and whether all of it has been applied or dropped
  // since (main thread): what was reported up to a moment is settled, whatever came later.
  std::uint64_t mark() const;
  bool settledThrough(std::uint64_t mark) const;

 private:
  struct Job {
    Dict device;
    std::string key;
    Check check;
    Apply apply;
    std::uint64_t generation = 0;
    std::uint64_t number = 0;
  };
  // Shared with the main-thread hand-overs, which may outlive the queue.
  struct State {
    std::mutex mutex;
    std::uint64_t generation = 0;
    bool alive = true;
    std::uint64_t enqueued = 0;
    std::set<std::uint64_t> outstanding;  // numbers not yet applied or dropped
  };

  void work();
  // With mutex_ held: hands every report without a check whose machine is free to the main
  // thread, and starts a worker when a checked report can run and none is idle.
  void releaseReady();
  // With mutex_ held: the first queued checked report whose machine is free, taken off the queue.
  bool takeRunnable(Job& job);
  bool runnable(std::size_t index) const;
  void handOver(Job job, bool passed);

  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::mutex mutex_;  // guards everything below
  std::condition_variable cv_;
  std::deque<Job> jobs_;
  std::set<std::string> running_;  // order keys of the checks in progress
  std::vector<std::thread> workers_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace vt
