#pragma once
// The clock and sleeper that every wait, poll, time-out and retry pause goes through.
// Production code uses the process clock (steady time, real sleeps); tests install a FakeClock
// so that a 20-second poll runs in milliseconds and its waits can still be checked.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace vt {

using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::steady_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint now() const = 0;
  virtual void sleepFor(Duration d) = 0;
  // Waits on cv (whose mutex lock holds) until ready() is true or the deadline passes;
  // returns ready().
  virtual bool waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                         TimePoint deadline, const std::function<bool()>& ready) = 0;
};

// The clock in force for the process: the steady clock unless a test installed another.
Clock& clock();
// Installs c (nullptr restores the steady clock); returns the one it replaces.
Clock* setClock(Clock* c);

class SteadyClock : public Clock {
 public:
  TimePoint now() const override { return std::chrono::steady_clock::now(); }
  void sleepFor(Duration d) override;
  bool waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, TimePoint deadline,
                 const std::function<bool()>& ready) override;
};

// Time moves only when someone sleeps or waits: a sleep advances it at once and is recorded.
// A wait gives other threads a short real moment to make ready() true, then jumps to the deadline.
class FakeClock : public Clock {
 public:
  FakeClock();
  ~FakeClock() override;  // restores the clock it replaced
  TimePoint now() const override;
  void sleepFor(Duration d) override;
  bool waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, TimePoint deadline,
                 const std::function<bool()>& ready) override;
  void advance(Duration d);
  std::vector<Duration> sleeps() const;
  Duration elapsed() const;

 private:
  mutable std::mutex mutex_;
  TimePoint start_;
  TimePoint now_;
  std::vector<Duration> sleeps_;
  Clock* previous_;
};

// Time that runs factor times faster than the steady clock: sleeps and waits last a factor-th
// of their length in real time (and sleeps are recorded), so that threads that meet in real
// time still meet, only sooner. Installed while it lives.
class ScaledClock : public Clock {
 public:
  explicit ScaledClock(int factor);
  ~ScaledClock() override;  // restores the clock it replaced
  TimePoint now() const override;
  void sleepFor(Duration d) override;
  bool waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, TimePoint deadline,
                 const std::function<bool()>& ready) override;
  std::vector<Duration> sleeps() const;

 private:
  const int factor_;
  const TimePoint realStart_;
  mutable std::mutex mutex_;
  std::vector<Duration> sleeps_;
  Clock* previous_;
};

}  // namespace vt
