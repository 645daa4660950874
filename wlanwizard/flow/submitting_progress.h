#pragma once
// The WA500 sheet's progress bar while the machine is being set: 1 at once, one more every 2
// seconds on a repeating timer of the run loop (by the process clock, so it keeps going while a
// sheet or a modal window is up), and no further than 100.

#include <functional>
#include <optional>

#include "foundation/run_loop.h"

namespace vt {

class SubmittingProgress {
 public:
  static constexpr int kMaximum = 100;
  static constexpr Duration kInterval = std::chrono::seconds(2);

  // changed gets every new value, on the loop's thread.
  SubmittingProgress(RunLoop& loop, std::function<void(int value)> changed);
  ~SubmittingProgress();  // the timer goes with it
  SubmittingProgress(const SubmittingProgress&) = delete;
  SubmittingProgress& operator=(const SubmittingProgress&) = delete;

  // A new run of the bar from 0, replacing one that still runs; the first step is taken at once.
  void start();
  void stop();
  int value() const { return value_; }
  bool running() const { return timer_.has_value(); }

 private:
  void tick();

  RunLoop& loop_;
  std::function<void(int)> changed_;
  int value_ = 0;
  std::optional<RunLoop::TimerId> timer_;
};

}  // namespace vt
