#include "foundation/clock.h"

#include <atomic>
#include <thread>

namespace vt {
namespace {
std::atomic<Clock*> current{nullptr};
}  // namespace

Clock& clock() {
  // Never destroyed: threads that outlive main (a backend's poller) may still ask the time.
  static auto* steadyClock = new SteadyClock;
  Clock* c = current.load();
  return c ? *c : *steadyClock;
}

Clock* setClock(Clock* c) { return current.exchange(c); }

void SteadyClock::sleepFor(Duration d) { std::this_thread::sleep_for(d); }

bool SteadyClock::waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, TimePoint deadline,
                            const std::function<bool()>& ready) {
  return cv.wait_until(lock, deadline, ready);
}

// Installing comes last, once the times are set, because other threads may use the clock from then
// on.
FakeClock::FakeClock() : start_(std::chrono::steady_clock::now()), now_(start_), previous_(setClock(this)) {}

FakeClock::~FakeClock() { setClock(previous_); }

TimePoint FakeClock::now() const {
  std::lock_guard<std::mutex> g(mutex_);
  return now_;
}

void FakeClock::sleepFor(Duration d) {
  std::lock_guard<std::mutex> g(mutex_);
  sleeps_.push_back(d);
  now_ += d;
}

bool FakeClock::waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, TimePoint deadline,
                          const std::function<bool()>& ready) {
  if (ready()) return true;
  if (now() >= deadline) return false;
  // A short real moment for work that other threads are about to hand over.
  if (cv.wait_for(lock, std::chrono::milliseconds(2), ready)) return true;
  std::lock_guard<std::mutex> g(mutex_);
  // Another thread may have moved time past the deadline already; time must not go back.
  if (now_ < deadline) now_ = deadline;
  return ready();
}

void FakeClock::advance(Duration d) {
  std::lock_guard<std::mutex> g(mutex_);
  now_ += d;
}

std::vector<Duration> FakeClock::sleeps() const {
  std::lock_guard<std::mutex> g(mutex_);
  return sleeps_;
}

Duration FakeClock::elapsed() const {
  std::lock_guard<std::mutex> g(mutex_);
  return now_ - start_;
}

ScaledClock::ScaledClock(int factor)
    : factor_(factor), realStart_(std::chrono::steady_clock::now()), previous_(setClock(this)) {}

ScaledClock::~ScaledClock() { setClock(previous_); }

TimePoint ScaledClock::now() const {
  return realStart_ + (std::chrono::steady_clock::now() - realStart_) * factor_;
}

void ScaledClock::sleepFor(Duration d) {
  {
    std::lock_guard<std::mutex> g(mutex_);
    sleeps_.push_back(d);
  }
  std::this_thread::sleep_for(d / factor_);
}

bool ScaledClock::waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                            TimePoint deadline, const std::function<bool()>& ready) {
  return cv.wait_until(lock, realStart_ + (deadline - realStart_) / factor_, ready);
}

std::vector<Duration> ScaledClock::sleeps() const {
  std::lock_guard<std::mutex> g(mutex_);
  return sleeps_;
}

}  // namespace vt
