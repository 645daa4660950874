#pragma once
// Run loops: each thread may run one. Tasks and timers are delivered on the thread that runs the
// loop. The GUI thread's loop is Qt's, installed behind this interface by the programs.

#include <cstdint>
#include <functional>

#include "foundation/clock.h"
#include "foundation/run_loop_work.h"

namespace vt {

class RunLoop {
 public:
  using TimerId = std::uint64_t;
  using Task = std::function<void()>;

  virtual ~RunLoop() = default;
  // These four may be called from any thread.
  virtual void post(Task task) = 0;
  virtual TimerId postAfter(Duration delay, Task task) = 0;
  virtual TimerId addRepeatingTimer(Duration interval, Task task) = 0;
  virtual void cancelTimer(TimerId id) = 0;
  // Runs the loop on the calling thread for the duration (or until stop()); may nest.
  virtual void runFor(Duration duration) = 0;
  // Runs until stop().
  virtual void run() = 0;
  virtual void stop() = 0;

  // The loop of the calling thread. On the process's main thread this is main().
  static RunLoop& current();
  // The main thread's loop: the one installed with setMain, else a plain EventLoop.
  static RunLoop& main();
  // Installs the main thread's loop (the GUI adapter); nullptr restores the plain one.
  static void setMain(RunLoop* loop);
};

// The plain run loop, waiting through the process clock.
class EventLoop : public RunLoop {
 public:
  void post(Task task) override;
  TimerId postAfter(Duration delay, Task task) override;
  TimerId addRepeatingTimer(Duration interval, Task task) override;
  void cancelTimer(TimerId id) override;
  void runFor(Duration duration) override;
  void run() override;
  void stop() override;

 private:
  void runUntil(TimePoint deadline, bool forever);

  RunLoopWork work_;
};

// The main queue and background queues.
void dispatchMain(RunLoop::Task task);
// Runs the task on the main thread and returns when it is done (runs it at once on the main
// thread).
void dispatchMainSync(const RunLoop::Task& task);
void dispatchBackground(RunLoop::Task task);
bool isMainThread();

}  // namespace vt
