#pragma once
// The device screen's reports of network machines, handled in the order they came: a worker
// thread runs each machine's blocking check, and each outcome is applied on the main thread,
// one report at a time, in that same order. Outcomes of an older generation (before the list
// was cleared) are dropped.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "foundation/value.h"

namespace vt {

class DeviceCheckQueue {
 public:
  using Check = std::function<bool(const Dict& device)>;
  // Runs on the main thread with the report's outcome.
  using Apply = std::function<void(const Dict& device, bool passed)>;

  DeviceCheckQueue();
  ~DeviceCheckQueue();  // waits for the check in progress; later outcomes are dropped
  DeviceCheckQueue(const DeviceCheckQueue&) = delete;
  DeviceCheckQueue& operator=(const DeviceCheckQueue&) = delete;

  // check empty: the report needs no check and passes.
  void enqueue(Dict device, Check check, Apply apply);
  // Drops the outcomes of everything enqueued so far.
  void newGeneration();
  // Reports enqueued whose outcome has not been applied or dropped yet (main thread).
  std::size_t pending() const;

 private:
  struct Job {
    Dict device;
    Check check;
    Apply apply;
    std::uint64_t generation;
  };
  void work();

  // Shared with the main-thread hand-overs, which may outlive the queue.
  struct State {
    std::mutex mutex;
    std::uint64_t generation = 0;
    bool alive = true;
    std::size_t pending = 0;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::mutex mutex_;  // guards jobs_ and stopping_
  std::condition_variable cv_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace vt
