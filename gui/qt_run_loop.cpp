#include "gui/qt_run_loop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <cstdint>

#include <sys/eventfd.h>
#include <unistd.h>

namespace vt::gui {
namespace {
// The longest a runFor waits without looking at Qt's own events (window system, painting).
constexpr Duration kSlice = std::chrono::milliseconds(10);
}  // namespace

QtRunLoop::QtRunLoop()
    : wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      wakeNotifier_(wakeFd_, QSocketNotifier::Read) {
  qtTimer_.setSingleShot(true);
  qtTimer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&qtTimer_, &QTimer::timeout, &context_, [this] {
    runDueTimers();
    armQtTimer();
  });
  QObject::connect(&wakeNotifier_, &QSocketNotifier::activated, &context_, [this] { woken(); });
}

QtRunLoop::~QtRunLoop() {
  qtTimer_.stop();
  // A poster still waking the GUI thread for a task the GUI thread has already run finishes
  // first: nothing of the loop is touched after this.
  std::lock_guard<std::mutex> g(wakeMutex_);
  wakeNotifier_.setEnabled(false);
  if (wakeFd_ >= 0) close(wakeFd_);
  wakeFd_ = -1;
}

void QtRunLoop::wakeGuiThread() {
  if (wakeFd_ < 0) return;
  const std::uint64_t one = 1;
  // A full counter (never reached) leaves the wake-ups already pending.
  (void)!write(wakeFd_, &one, sizeof one);
}

void QtRunLoop::woken() {
  std::uint64_t count = 0;
  (void)!read(wakeFd_, &count, sizeof count);
  runPostedTasks();
  {
    std::lock_guard<std::mutex> g(runningMutex_);
    for (QEventLoop* loop : stopping_)
      if (std::find(running_.begin(), running_.end(), loop) != running_.end()) loop->quit();
    stopping_.clear();
  }
  armQtTimer();
}

void QtRunLoop::post(Task task) {
  std::lock_guard<std::mutex> g(wakeMutex_);
  work_.post(std::move(task));
  wakeGuiThread();
}

RunLoop::TimerId QtRunLoop::postAfter(Duration delay, Task task) {
  std::lock_guard<std::mutex> g(wakeMutex_);
  TimerId id = work_.addTimer(delay, Duration::zero(), std::move(task));
  wakeGuiThread();
  return id;
}

RunLoop::TimerId QtRunLoop::addRepeatingTimer(Duration interval, Task task) {
  std::lock_guard<std::mutex> g(wakeMutex_);
  TimerId id = work_.addTimer(interval, std::max(interval, Duration(1)), std::move(task));
  wakeGuiThread();
  return id;
}

void QtRunLoop::cancelTimer(TimerId id) {
  work_.cancelTimer(id);
}

bool QtRunLoop::runPostedTasks() {
  bool ran = false;
  while (auto task = work_.takeTask()) {
    (*task)();
    ran = true;
  }
  return ran;
}

bool QtRunLoop::runDueTimers() {
  bool ran = false;
  while (auto task = work_.takeDueTimer(clock().now())) {
    (*task)();
    ran = true;
  }
  return ran;
}

void QtRunLoop::armQtTimer() {
  std::optional<TimePoint> due = work_.nextDue();
  if (!due) {
    qtTimer_.stop();
    return;
  }
  // Rounded up: a timer due in 0.3 ms waits 1 ms, since 0 ms would fire Qt's timer again and again
  // before it is due. An overdue timer waits 0 ms.
  auto wait = std::chrono::ceil<std::chrono::milliseconds>(
      std::max(*due - clock().now(), Duration::zero()));
  // The cap of a day keeps the count within an int; when it fires early, nothing is due and the
  // timeout handler arms it again.
  qtTimer_.start(static_cast<int>(std::min<std::int64_t>(wait.count(), 24 * 3600 * 1000)));
}

void QtRunLoop::runFor(Duration duration) {
  TimePoint deadline = clock().now() + duration;
  while (!work_.takeStopRequest()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    bool ran = runPostedTasks();
    ran = runDueTimers() || ran;
    if (ran) continue;
    TimePoint now = clock().now();
    if (now >= deadline) break;
    TimePoint wake = std::min(deadline, now + kSlice);
    // With 50 ms left and a timer due in 4 ms, the wait is 4 ms; without that timer it is the 10
    // ms slice.
    if (auto due = work_.nextDue()) wake = std::min(wake, *due);
    work_.waitUntil(wake);
  }
  armQtTimer();
}

void QtRunLoop::run() {
  QEventLoop loop;
  {
    std::lock_guard<std::mutex> g(runningMutex_);
    // Checked under the mutex that stop() takes, so a stop either finds this loop in running_ or
    // leaves a request that is seen here.
    if (work_.takeStopRequest()) return;
    running_.push_back(&loop);
  }
  loop.exec();
  std::lock_guard<std::mutex> g(runningMutex_);
  running_.erase(std::find(running_.begin(), running_.end(), &loop));
}

void QtRunLoop::stop() {
  std::lock_guard<std::mutex> g(runningMutex_);
  if (running_.empty()) {
    work_.requestStop();
    return;
  }
  // The innermost loop ends on the GUI thread, once it is woken.
  stopping_.push_back(running_.back());
  std::lock_guard<std::mutex> wake(wakeMutex_);
  wakeGuiThread();
}

}  // namespace vt::gui
