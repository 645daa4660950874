/*
 * Counts a progress value up to its maximum on a repeating run-loop timer; holding a timer id is
 * what counts as running.
 */
#include "wlanwizard/flow/submitting_progress.h"

namespace vt {

SubmittingProgress::SubmittingProgress(RunLoop& loop, std::function<void(int)> changed)
    : loop_(loop), changed_(std::move(changed)) {}

SubmittingProgress::~SubmittingProgress() {
  stop();
}

void SubmittingProgress::start() {
  stop();
  value_ = 0;
  timer_ = loop_.addRepeatingTimer(kInterval, [this] { tick(); });
  tick();
}

void SubmittingProgress::stop() {
  if (timer_) loop_.cancelTimer(*timer_);
  timer_.reset();
}

void SubmittingProgress::tick() {
  // Checked before the step, so the timer outlives the value 100 by one tick.
  if (value_ >= kMaximum) {
    stop();
    return;
  }
  ++value_;
  if (changed_) changed_(value_);
}

}  // namespace vt
