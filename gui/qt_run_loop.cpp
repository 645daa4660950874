#include "gui/qt_run_loop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <chrono>

namespace vt::gui {
namespace {
// The longest a runFor waits without looking at Qt's own events (window system, painting).
constexpr Duration kSlice = std::chrono::milliseconds(10);
}  // namespace

QtRunLoop::QtRunLoop() {
  qtTimer_.setSingleShot(true);
  qtTimer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&qtTimer_, &QTimer::timeout, &receiver_, [this] {
    runDueTimers();
    armQtTimer();
  });
}

QtRunLoop::~QtRunLoop() {
  qtTimer_.stop();
}

void QtRunLoop::wakeGuiThread() {
  QMetaObject::invokeMethod(
      &receiver_,
      [this] {
        runPostedTasks();
        armQtTimer();
      },
      Qt::QueuedConnection);
  cv_.notify_all();
}

void QtRunLoop::post(Task task) {
  {
    std::lock_guard<std::mutex> g(mutex_);
    tasks_.push_back(std::move(task));
    ++changes_;
  }
  wakeGuiThread();
}

RunLoop::TimerId QtRunLoop::addTimer(Duration delay, Duration interval, Task task) {
  TimerId id;
  {
    std::lock_guard<std::mutex> g(mutex_);
    id = nextId_++;
    timers_[id] = Timer{clock().now() + delay, interval, std::make_shared<Task>(std::move(task))};
    ++changes_;
  }
  wakeGuiThread();
  return id;
}

RunLoop::TimerId QtRunLoop::postAfter(Duration delay, Task task) {
  return addTimer(delay, Duration::zero(), std::move(task));
}

RunLoop::TimerId QtRunLoop::addRepeatingTimer(Duration interval, Task task) {
  return addTimer(interval, std::max(interval, Duration(1)), std::move(task));
}

void QtRunLoop::cancelTimer(TimerId id) {
  std::lock_guard<std::mutex> g(mutex_);
  timers_.erase(id);
  ++changes_;
}

bool QtRunLoop::runPostedTasks() {
  bool ran = false;
  while (true) {
    Task task;
    {
      std::lock_guard<std::mutex> g(mutex_);
      if (tasks_.empty()) return ran;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
    ran = true;
  }
}

bool QtRunLoop::runDueTimers() {
  bool ran = false;
  while (true) {
    std::shared_ptr<Task> task;
    {
      std::lock_guard<std::mutex> g(mutex_);
      TimePoint now = clock().now();
      auto next = std::min_element(
          timers_.begin(), timers_.end(),
          [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
      if (next == timers_.end() || next->second.due > now) return ran;
      task = next->second.task;
      if (next->second.interval > Duration::zero()) {
        next->second.due = std::max(next->second.due + next->second.interval, now);
      } else {
        timers_.erase(next);
      }
    }
    (*task)();
    ran = true;
  }
}

void QtRunLoop::armQtTimer() {
  std::lock_guard<std::mutex> g(mutex_);
  if (timers_.empty()) {
    qtTimer_.stop();
    return;
  }
  TimePoint due = TimePoint::max();
  for (const auto& [id, timer] : timers_) due = std::min(due, timer.due);
  auto wait =
      std::chrono::ceil<std::chrono::milliseconds>(std::max(due - clock().now(), Duration::zero()));
  qtTimer_.start(static_cast<int>(std::min<std::int64_t>(wait.count(), 24 * 3600 * 1000)));
}

void QtRunLoop::runFor(Duration duration) {
  TimePoint deadline = clock().now() + duration;
  while (true) {
    {
      std::lock_guard<std::mutex> g(mutex_);
      if (stopRequests_ > 0) {
        --stopRequests_;
        return;
      }
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    bool ran = runPostedTasks();
    ran = runDueTimers() || ran;
    if (ran) continue;
    std::unique_lock<std::mutex> lock(mutex_);
    TimePoint now = clock().now();
    if (now >= deadline) break;
    TimePoint wake = std::min(deadline, now + kSlice);
    for (const auto& [id, timer] : timers_) wake = std::min(wake, timer.due);
    std::uint64_t seen = changes_;
    clock().waitUntil(cv_, lock, wake, [&] { return changes_ != seen || stopRequests_ > 0; });
  }
  armQtTimer();
}

void QtRunLoop::run() {
  QEventLoop loop;
  {
    std::lock_guard<std::mutex> g(mutex_);
    if (stopRequests_ > 0) {
      --stopRequests_;
      return;
    }
    running_.push_back(&loop);
  }
  loop.exec();
  std::lock_guard<std::mutex> g(mutex_);
  running_.erase(std::find(running_.begin(), running_.end(), &loop));
}

void QtRunLoop::stop() {
  {
    std::lock_guard<std::mutex> g(mutex_);
    if (!running_.empty()) {
      QEventLoop* loop = running_.back();
      QMetaObject::invokeMethod(
          &receiver_, [loop] { loop->quit(); }, Qt::QueuedConnection);
      return;
    }
    ++stopRequests_;
  }
  cv_.notify_all();
}

}  // namespace vt::gui
