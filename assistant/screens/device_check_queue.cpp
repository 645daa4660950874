#include "assistant/screens/device_check_queue.h"

#include "foundation/run_loop.h"

namespace vt {

DeviceCheckQueue::DeviceCheckQueue() : worker_([this] { work(); }) {}

DeviceCheckQueue::~DeviceCheckQueue() {
  {
    std::lock_guard<std::mutex> g(state_->mutex);
    state_->alive = false;
  }
  {
    std::lock_guard<std::mutex> g(mutex_);
    stopping_ = true;
  }
  cv_.notify_all();
  worker_.join();
}

void DeviceCheckQueue::enqueue(Dict device, Check check, Apply apply) {
  std::uint64_t generation;
  {
    std::lock_guard<std::mutex> g(state_->mutex);
    generation = state_->generation;
    ++state_->pending;
  }
  {
    std::lock_guard<std::mutex> g(mutex_);
    jobs_.push_back(Job{std::move(device), std::move(check), std::move(apply), generation});
  }
  cv_.notify_all();
}

void DeviceCheckQueue::newGeneration() {
  std::lock_guard<std::mutex> g(state_->mutex);
  ++state_->generation;
}

std::size_t DeviceCheckQueue::pending() const {
  std::lock_guard<std::mutex> g(state_->mutex);
  return state_->pending;
}

void DeviceCheckQueue::work() {
  while (true) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      cv_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    bool passed = !job.check || job.check(job.device);
    dispatchMain([state = state_, job = std::move(job), passed] {
      {
        std::lock_guard<std::mutex> g(state->mutex);
        if (!state->alive) return;
        --state->pending;
        if (job.generation != state->generation) return;
      }
      job.apply(job.device, passed);
    });
  }
}

}  // namespace vt
