/*
 * Keeps a one-way stop flag under a mutex and wakes waiting threads when it is set.
 */
#include "foundation/stop_signal.h"

namespace vt {

void StopSignal::stop() {
  {
    // Setting the flag under the mutex keeps a waiter from missing it between its check and its
    // sleep.
    std::lock_guard<std::mutex> g(mutex_);
    stopped_ = true;
  }
  cv_.notify_all();
}

bool StopSignal::stopped() const {
  std::lock_guard<std::mutex> g(mutex_);
  return stopped_;
}

bool StopSignal::waitFor(Duration d) {
  std::unique_lock<std::mutex> lock(mutex_);
  return clock().waitUntil(cv_, lock, clock().now() + d, [this] { return stopped_; });
}

}  // namespace vt
