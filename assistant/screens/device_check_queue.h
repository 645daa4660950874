#pragma once
// The device screen's reports of network machines: each machine's blocking check runs on a pool
// of worker threads (at most kWorkers at once) and each outcome is applied on the main thread as
// soon as it is known. Reports of the same machine (the same order key) are checked and applied
// one at a time, in the order they came, so a newer report always has the last word; reports of
// different machines do not wait for one another. A report without a check is applied as soon as
// the earlier reports of its machine are. Outcomes of an older generation (before the list was
// cleared) are dropped. The queue's end never waits for a check in progress: its worker
// finishes on its own and the outcome is dropped.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "foundation/value.h"

namespace vt {

class DeviceCheckQueue {
 public:
  using Check = std::function<bool(const Dict& device)>;
  // Runs on the main thread with the report's outcome.
  using Apply = std::function<void(const Dict& device, bool passed)>;

  static constexpr std::size_t kWorkers = 16;

  DeviceCheckQueue();
  ~DeviceCheckQueue();  // returns at once; later outcomes are dropped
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
  // For a thread other than the main one, which applies the outcomes: blocks until everything
  // enqueued before this call has been applied or dropped, or the queue has ended. Usable after
  // the queue is gone.
  std::function<void()> settledWaiter() const;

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
    std::condition_variable changed;
    std::uint64_t generation = 0;
    bool alive = true;
    std::uint64_t enqueued = 0;
    std::set<std::uint64_t> outstanding;  // numbers not yet applied or dropped
  };

  // The pool's queue, shared with its workers, which are never waited for.
  struct Pool {
    std::mutex mutex;  // guards everything below
    std::condition_variable cv;
    std::deque<Job> jobs;
    std::set<std::string> running;  // order keys of the checks in progress
    std::size_t workers = 0;
    std::size_t idle = 0;
    bool stopping = false;
    std::shared_ptr<State> state;

    // With mutex held: hands every report without a check whose machine is free to the main
    // thread, and starts a worker when a checked report can run and none is idle.
    static void releaseReady(const std::shared_ptr<Pool>& pool);
    // With mutex held: the first queued checked report whose machine is free, taken off the
    // queue.
    bool takeRunnable(Job& job);
    bool runnable(std::size_t index) const;
    void handOver(Job job, bool passed);
  };
  static void work(std::shared_ptr<Pool> pool);

  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::shared_ptr<Pool> pool_ = std::make_shared<Pool>();
};

}  // namespace vt
