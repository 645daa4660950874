#include "foundation/run_loop.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <memory>
#include <thread>

namespace vt {
namespace {
EventLoop& plainMainLoop() {
  static EventLoop* loop = new EventLoop();  // lives as long as the process
  return *loop;
}
std::atomic<RunLoop*> installedMain{nullptr};
thread_local std::unique_ptr<EventLoop> threadLoop;
}  // namespace

bool isMainThread() { return static_cast<pid_t>(syscall(SYS_gettid)) == getpid(); }

RunLoop& RunLoop::main() {
  RunLoop* m = installedMain.load();
  return m ? *m : plainMainLoop();
}

void RunLoop::setMain(RunLoop* loop) { installedMain.store(loop); }

RunLoop& RunLoop::current() {
  if (isMainThread()) return main();
  if (!threadLoop) threadLoop = std::make_unique<EventLoop>();
  return *threadLoop;
}

void EventLoop::post(Task task) {
  {
    std::lock_guard<std::mutex> g(mutex_);
    tasks_.push_back(std::move(task));
  }
  cv_.notify_all();
}

RunLoop::TimerId EventLoop::addTimer(Duration delay, Duration interval, Task task) {
  TimerId id;
  {
    std::lock_guard<std::mutex> g(mutex_);
    id = nextId_++;
    timers_[id] = Timer{clock().now() + delay, interval, std::make_shared<Task>(std::move(task))};
    ++timerChanges_;
  }
  cv_.notify_all();
  return id;
}

RunLoop::TimerId EventLoop::postAfter(Duration delay, Task task) { return addTimer(delay, Duration::zero(), std::move(task)); }

RunLoop::TimerId EventLoop::addRepeatingTimer(Duration interval, Task task) {
  return addTimer(interval, interval > Duration::zero() ? interval : Duration(1), std::move(task));
}

void EventLoop::cancelTimer(TimerId id) {
  std::lock_guard<std::mutex> g(mutex_);
  timers_.erase(id);
}

void EventLoop::stop() {
  {
    std::lock_guard<std::mutex> g(mutex_);
    ++stopRequests_;
  }
  cv_.notify_all();
}

void EventLoop::runFor(Duration duration) { runUntil(clock().now() + duration, false); }

void EventLoop::run() { runUntil(TimePoint::max(), true); }

void EventLoop::runUntil(TimePoint deadline, bool forever) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    if (stopRequests_ > 0) {
      --stopRequests_;
      return;
    }
    if (!tasks_.empty()) {
      Task task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
      lock.lock();
      continue;
    }
    TimePoint now = clock().now();
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (next == timers_.end() || it->second.due < next->second.due) next = it;
    }
    if (next != timers_.end() && next->second.due <= now) {
      std::shared_ptr<Task> task = next->second.task;
      if (next->second.interval > Duration::zero()) {
        next->second.due += next->second.interval;
        if (next->second.due <= now) next->second.due = now + next->second.interval;
      } else {
        timers_.erase(next);
      }
      lock.unlock();
      (*task)();
      lock.lock();
      continue;
    }
    if (!forever && now >= deadline) return;
    TimePoint wake = forever ? now + std::chrono::hours(1) : deadline;
    if (next != timers_.end() && next->second.due < wake) wake = next->second.due;
    std::uint64_t seen = timerChanges_;
    clock().waitUntil(cv_, lock, wake,
                      [&] { return !tasks_.empty() || stopRequests_ > 0 || timerChanges_ != seen; });
  }
}

void dispatchMain(RunLoop::Task task) { RunLoop::main().post(std::move(task)); }

void dispatchMainSync(const RunLoop::Task& task) {
  if (isMainThread()) {
    task();
    return;
  }
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  RunLoop::main().post([&] {
    task();
    std::lock_guard<std::mutex> g(m);
    done = true;
    cv.notify_all();
  });
  std::unique_lock<std::mutex> lock(m);
  cv.wait(lock, [&] { return done; });
}

void dispatchBackground(RunLoop::Task task) { std::thread(std::move(task)).detach(); }

}  // namespace vt
