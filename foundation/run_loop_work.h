#pragma once
// The posted tasks, timers and stop requests of one run loop. Any thread may add work; the
// loop's own thread takes it out and runs it, and waits for more through the process clock.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "foundation/clock.h"

namespace vt {

class RunLoopWork {
 public:
  using TimerId = std::uint64_t;
  using Task = std::function<void()>;

  void post(Task task);
  // A zero interval makes a one-shot timer; a repeating one is due again interval after it was.
  TimerId addTimer(Duration delay, Duration interval, Task task);
  void cancelTimer(TimerId id);
  void requestStop();

  // Each of these takes one piece of work, or nothing when none is there.
  bool takeStopRequest();
  std::optional<Task> takeTask();
  std::shared_ptr<Task> takeDueTimer(TimePoint now);
  std::optional<TimePoint> nextDue() const;

  // Waits until work is added, a stop is requested or the wake time passes.
  void waitUntil(TimePoint wake);

 private:
  struct Timer {
    TimePoint due;
    Duration interval;
    std::shared_ptr<Task> task;
  };
  void changed();

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Task> tasks_;
  std::map<TimerId, Timer> timers_;
  TimerId nextId_ = 1;
  std::uint64_t changes_ = 0;
  int stopRequests_ = 0;
};

}  // namespace vt
