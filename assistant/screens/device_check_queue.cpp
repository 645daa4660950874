/*
 * Carries each report from enqueue through the job deque, a detached worker if it has a check, and
 * back to the main loop. Pool decides when a job may run; State decides whether its outcome still
 * counts. Workers, posted outcomes and waiters hold what they need of these through shared
 * pointers, so they can finish after the queue object is gone. Code holding the state's mutex
 * never takes the pool's, which leaves a single possible lock order.
 */
#include "assistant/screens/device_check_queue.h"

#include <thread>

#include "foundation/run_loop.h"

namespace vt {

DeviceCheckQueue::DeviceCheckQueue() { pool_->state = state_; }

DeviceCheckQueue::~DeviceCheckQueue() {
  {
    std::lock_guard<std::mutex> g(state_->mutex);
    state_->alive = false;
  }
  // Frees threads blocked in a settledWaiter; without it they would sleep on, since outcomes
  // arriving after the end no longer settle anything.
  state_->changed.notify_all();
  {
    std::lock_guard<std::mutex> g(pool_->mutex);
    pool_->stopping = true;  // no worker starts after this, and idle ones end
    pool_->jobs.clear();
  }
  pool_->cv.notify_all();
}

void DeviceCheckQueue::enqueue(Dict device, std::string orderKey, Check check, Apply apply) {
  Job job{std::move(device), std::move(orderKey), std::move(check), std::move(apply)};
  {
    std::lock_guard<std::mutex> g(state_->mutex);
    job.generation = state_->generation;
    job.number = ++state_->enqueued;
    state_->outstanding.insert(job.number);
  }
  std::lock_guard<std::mutex> g(pool_->mutex);
  pool_->jobs.push_back(std::move(job));
  Pool::releaseReady(pool_);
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
  // The set is sorted, so its first number is the oldest: with {2} left, mark 1 is settled and
  // mark 2 is not.
  return state_->outstanding.empty() || *state_->outstanding.begin() > mark;
}

std::function<void()> DeviceCheckQueue::settledWaiter() const {
  return [state = state_, through = mark()] {
    std::unique_lock<std::mutex> lock(state->mutex);
    state->changed.wait(lock, [&] {
      return !state->alive || state->outstanding.empty() || *state->outstanding.begin() > through;
    });
  };
}

// With queued keys A, A, B and a check of A running, only index 2 may run.
bool DeviceCheckQueue::Pool::runnable(std::size_t index) const {
  const std::string& key = jobs[index].key;
  if (running.count(key) != 0) return false;
  for (std::size_t i = 0; i < index; ++i) {
    if (jobs[i].key == key) return false;
  }
  return true;
}

void DeviceCheckQueue::Pool::releaseReady(const std::shared_ptr<Pool>& pool) {
  std::size_t waiting = 0;
  for (std::size_t i = 0; i < pool->jobs.size();) {
    if (!pool->runnable(i)) {
      ++i;
    } else if (!pool->jobs[i].check) {
      // i stays put because the next job moves into this place; a later report of the same key may
      // now go in this same pass.
      Job job = std::move(pool->jobs[i]);
      pool->jobs.erase(pool->jobs.begin() + static_cast<std::ptrdiff_t>(i));
      pool->handOver(std::move(job), true);
    } else {
      ++waiting;
      ++i;
    }
  }
  if (waiting == 0) return;
  while (!pool->stopping && pool->idle < waiting && pool->workers < kWorkers) {
    ++pool->idle;  // counted idle until it takes its first report
    ++pool->workers;
    std::thread([pool] { work(pool); }).detach();
  }
  pool->cv.notify_all();
}

bool DeviceCheckQueue::Pool::takeRunnable(Job& job) {
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (jobs[i].check && runnable(i)) {
      job = std::move(jobs[i]);
      jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
      running.insert(job.key);
      return true;
    }
  }
  return false;
}

void DeviceCheckQueue::Pool::handOver(Job job, bool passed) {
  // Posted with mutex held, so the outcomes of one machine reach the main thread in order.
  dispatchMain([state = state, job = std::move(job), passed] {
    {
      std::lock_guard<std::mutex> g(state->mutex);
      if (!state->alive) return;
      // Erased before the generation test, so a dropped outcome also stops being pending.
      state->outstanding.erase(job.number);
      state->changed.notify_all();
      if (job.generation != state->generation) return;
    }
    // Called without the mutex, so apply may itself enqueue or ask for pending().
    job.apply(job.device, passed);
  });
}

void DeviceCheckQueue::work(std::shared_ptr<Pool> pool) {
  std::unique_lock<std::mutex> lock(pool->mutex);
  while (true) {
    Job job;
    // The predicate takes the job as it succeeds; stopping is tested first, so an ending worker
    // takes none.
    pool->cv.wait(lock, [&] { return pool->stopping || pool->takeRunnable(job); });
    --pool->idle;
    if (pool->stopping) break;
    lock.unlock();
    bool passed = job.check(job.device);
    lock.lock();
    pool->running.erase(job.key);
    // Posted before releaseReady, which may post the same machine's next report; the reverse order
    // would swap the two.
    pool->handOver(std::move(job), passed);
    // Counted idle first, or releaseReady could start a thread for work this one can take.
    ++pool->idle;
    Pool::releaseReady(pool);
  }
  --pool->workers;
}

}  // namespace vt
