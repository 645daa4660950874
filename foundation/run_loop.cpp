/*
 * Runs posted tasks and due timers on whichever thread calls run or runFor, taking them from a
 * RunLoopWork that other threads may fill. Every other thread gets its own loop on first use,
 * while the main thread uses the installed loop or a plain fallback. The dispatch functions build
 * on this to move work to the main thread or to a new one.
 */
#include "foundation/run_loop.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace vt {
namespace {
EventLoop& plainMainLoop() {
  static EventLoop* loop = new EventLoop();  // lives as long as the process
  return *loop;
}
std::atomic<RunLoop*> installedMain{nullptr};
// Created by the first current() on a thread and destroyed when that thread ends, so references to
// it must not outlive the thread.
thread_local std::unique_ptr<EventLoop> threadLoop;
}  // namespace

bool isMainThread() {
  // On Linux the main thread's id equals the process id.
  return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
}

RunLoop& RunLoop::main() {
  RunLoop* m = installedMain.load();
  return m ? *m : plainMainLoop();
}

void RunLoop::setMain(RunLoop* loop) {
  installedMain.store(loop);
}

RunLoop& RunLoop::current() {
  if (isMainThread()) return main();
  if (!threadLoop) threadLoop = std::make_unique<EventLoop>();
  return *threadLoop;
}

void EventLoop::post(Task task) {
  work_.post(std::move(task));
}

RunLoop::TimerId EventLoop::postAfter(Duration delay, Task task) {
  // A zero interval marks a timer that fires once.
  return work_.addTimer(delay, Duration::zero(), std::move(task));
}

RunLoop::TimerId EventLoop::addRepeatingTimer(Duration interval, Task task) {
  // At least one clock tick, since an interval of zero would turn it into a one-shot timer.
  return work_.addTimer(interval, std::max(interval, Duration(1)), std::move(task));
}

void EventLoop::cancelTimer(TimerId id) {
  work_.cancelTimer(id);
}

void EventLoop::stop() {
  work_.requestStop();
}

void EventLoop::runFor(Duration duration) {
  runUntil(clock().now() + duration, false);
}

void EventLoop::run() {
  runUntil(TimePoint::max(), true);
}

void EventLoop::runUntil(TimePoint deadline, bool forever) {
  // Each run consumes one stop request, so a stop inside a nested run leaves the outer one going.
  // One made before the run starts ends it at once.
  while (!work_.takeStopRequest()) {
    // Tasks go before timers, and one item is run per pass so that a stop is noticed between
    // items.
    if (auto task = work_.takeTask()) {
      (*task)();
      continue;
    }
    TimePoint now = clock().now();
    if (auto timer = work_.takeDueTimer(now)) {
      (*timer)();
      continue;
    }
    // Checked after tasks and timers, so those due exactly at the deadline still run.
    if (!forever && now >= deadline) return;
    TimePoint wake = forever ? now + std::chrono::hours(1) : deadline;
    if (auto due = work_.nextDue()) wake = std::min(wake, *due);
    work_.waitUntil(wake);
  }
}

void dispatchMain(RunLoop::Task task) {
  RunLoop::main().post(std::move(task));
}

void dispatchMainSync(const RunLoop::Task& task) {
  // Waiting here for the main loop would block the very thread that has to run the task.
  if (isMainThread()) {
    task();
    return;
  }
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  RunLoop::main().post([&] {
    task();
    // Notifying under the lock keeps the waiter from returning and destroying cv while it is still
    // in use.
    std::lock_guard<std::mutex> g(m);
    done = true;
    cv.notify_all();
  });
  std::unique_lock<std::mutex> lock(m);
  cv.wait(lock, [&] { return done; });
}

void dispatchBackground(RunLoop::Task task) {
  // Nobody joins this thread, so the task must own or outlive what it uses.
  std::thread(std::move(task)).detach();
}

}  // namespace vt
