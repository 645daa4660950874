#include "assistant/screens/device_check_queue.h"

#include "foundation/run_loop.h"

namespace vt {

DeviceCheckQueue::DeviceCheckQueue() = default;

DeviceCheckQueue::~DeviceCheckQueue() {
  {
    std::lock_guard<std::mutex> g(state_->mutex);
    state_->alive = false;
  }
  {
    std::lock_guard<std::mutex> g(mutex_);
    stopping_ = true;  // no worker starts after this
  }
  cv_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void DeviceCheckQueue::enqueue(Dict device, std::string orderKey, Check check, Apply apply) {
  Job job{std::move(device), std::move(orderKey), std::move(check), std::move(apply)};
  {
    std::lock_guard<std::mutex> g(state_->mutex);
    job.generation = state_->generation;
    job.number = ++state_->enqueued;
    state_->outstanding.insert(job.number);
  }
  std::lock_guard<std::mutex> g(mutex_);
  jobs_.push_back(std::move(job));
  releaseReady();
}

void DeviceCheckQueue::newGeneration() {
  std::lock_guard<std::mutex> g(state_->mutex);
  ++state_->generation;
}

std::size_t DeviceCheckQueue::pending() const {
  std::lock_guard<std::mutex> g(state_->mutex);
  return state_->outstanding.size();
}

std::uint64_t DeviceCheckQueue::mark() const {
  std::lock_guard<std::mutex> g(state_->mutex);
  return state_->enqueued;
}

bool DeviceCheckQueue::settledThrough(std::uint64_t mark) const {
  std::lock_guard<std::mutex> g(state_->mutex);
  return state_->outstanding.empty() || *state_->outstanding.begin() > mark;
}

bool DeviceCheckQueue::runnable(std::size_t index) const {
  const std::string& key = jobs_[index].key;
  if (running_.count(key) != 0) return false;
  for (std::size_t i = 0; i < index; ++i) {
    if (jobs_[i].key == key) return false;
  }
  return true;
}

void DeviceCheckQueue::releaseReady() {
  std::size_t waiting = 0;
  for (std::size_t i = 0; i < jobs_.size();) {
    if (!runnable(i)) {
      ++i;
    } else if (!jobs_[i].check) {
      Job job = std::move(jobs_[i]);
      jobs_.erase(jobs_.begin() + static_cast<std::ptrdiff_t>(i));
      handOver(std::move(job), true);
    } else {
      ++waiting;
      ++i;
    }
  }
  if (waiting == 0) return;
  while (!stopping_ && idle_ < waiting && workers_.size() < kWorkers) {
    ++idle_;  // counted idle until it takes its first report
    workers_.emplace_back([this] { work(); });
  }
  cv_.notify_all();
}

bool DeviceCheckQueue::takeRunnable(Job& job) {
  for (std::size_t i = 0; i < jobs_.size(); ++i) {
    if (jobs_[i].check && runnable(i)) {
      job = std::move(jobs_[i]);
      jobs_.erase(jobs_.begin() + static_cast<std::ptrdiff_t>(i));
      running_.insert(job.key);
      return true;
    }
  }
  return false;
}

void DeviceCheckQueue::handOver(Job job, bool passed) {
  // Posted with mutex_ held, so the outcomes of one machine reach the main thread in order.
  dispatchMain([state = state_, job = std::move(job), passed] {
    {
      std::lock_guard<std::mutex> g(state->mutex);
      if (!state->alive) return;
      state->outstanding.erase(job.number);
      if (job.generation != state->generation) return;
    }
    job.apply(job.device, passed);
  });
}

void DeviceCheckQueue::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    Job job;
    cv_.wait(lock, [&] { return stopping_ || takeRunnable(job); });
    --idle_;
    if (stopping_) return;
    lock.unlock();
    bool passed = job.check(job.device);
    lock.lock();
    running_.erase(job.key);
    handOver(std::move(job), passed);
    ++idle_;
    releaseReady();
  }
}

}  // namespace vt
