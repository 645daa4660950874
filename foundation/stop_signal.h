#pragma once
// A stop that wakes a waiting worker: its owner stops it when it goes away, so that a pause the
// worker is in ends at once instead of being waited out (closing a program during a worker's
// pause then ends the program promptly). The pause goes through the clock in force.

#include <condition_variable>
#include <mutex>

#include "foundation/clock.h"

namespace vt {

class StopSignal {
 public:
  void stop();
  bool stopped() const;
  // Waits d unless stopped first; true when stopped (before or during the wait).
  bool waitFor(Duration d);

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool stopped_ = false;
};

}  // namespace vt
