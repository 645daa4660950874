/*
 * Holds the tasks, timers and stop requests of one run loop behind a single mutex. Producers add
 * entries and signal the change; the loop takes out one entry at a time and runs it after the lock
 * is released, so a task may itself post, add or cancel.
 */
#include "foundation/run_loop_work.h"

#include <algorithm>

namespace vt {

// Callers hold mutex_, which also guards the counter.
void RunLoopWork::changed() {
  ++changes_;
  cv_.notify_all();
}

void RunLoopWork::post(Task task) {
  std::lock_guard<std::mutex> g(mutex_);
  tasks_.push_back(std::move(task));
  changed();
}

RunLoopWork::TimerId RunLoopWork::addTimer(Duration delay, Duration interval, Task task) {
  std::lock_guard<std::mutex> g(mutex_);
  // Ids count upward and are not handed out again after a cancel.
  TimerId id = nextId_++;
  timers_[id] = Timer{clock().now() + delay, interval, std::make_shared<Task>(std::move(task))};
  changed();
  return id;
}

void RunLoopWork::cancelTimer(TimerId id) {
  std::lock_guard<std::mutex> g(mutex_);
  // An id that has fired or is unknown erases nothing.
  timers_.erase(id);
  changed();
}

void RunLoopWork::requestStop() {
  std::lock_guard<std::mutex> g(mutex_);
  // Counted rather than flagged: two requests end two runs.
  ++stopRequests_;
  changed();
}

bool RunLoopWork::takeStopRequest() {
  std::lock_guard<std::mutex> g(mutex_);
  if (stopRequests_ == 0) return false;
  --stopRequests_;
  return true;
}

std::optional<RunLoopWork::Task> RunLoopWork::takeTask() {
  std::lock_guard<std::mutex> g(mutex_);
  if (tasks_.empty()) return std::nullopt;
  Task task = std::move(tasks_.front());
  tasks_.pop_front();
  return task;
}

std::shared_ptr<RunLoopWork::Task> RunLoopWork::takeDueTimer(TimePoint now) {
  std::lock_guard<std::mutex> g(mutex_);
  // Timers are not kept sorted by due time, so each call scans them all.
  auto next = std::min_element(timers_.begin(), timers_.end(), [](const auto& a, const auto& b) {
    return a.second.due < b.second.due;
  });
  if (next == timers_.end() || next->second.due > now) return nullptr;
  // Sharing the task keeps it alive while it runs, even if it cancels its own timer.
  std::shared_ptr<Task> task = next->second.task;
  if (next->second.interval > Duration::zero()) {
    // Counting from the old due time avoids drift: every 2 s, due at 2 and taken at 2.1, is next
    // due at 4. Taken at 4.5, it would still be overdue at 4, so it moves to 6.5 and the missed
    // tick is dropped.
    next->second.due += next->second.interval;
    if (next->second.due <= now) next->second.due = now + next->second.interval;
  } else {
    timers_.erase(next);
  }
  return task;
}

std::optional<TimePoint> RunLoopWork::nextDue() const {
  std::lock_guard<std::mutex> g(mutex_);
  std::optional<TimePoint> due;
  for (const auto& [id, timer] : timers_) {
    // With no timers the result stays empty.
    if (!due || timer.due < *due) due = timer.due;
  }
  return due;
}

void RunLoopWork::waitUntil(TimePoint wake) {
  std::unique_lock<std::mutex> lock(mutex_);
  std::uint64_t seen = changes_;
  clock().waitUntil(cv_, lock, wake, [&] { return changes_ != seen || stopRequests_ > 0; });
}

}  // namespace vt
