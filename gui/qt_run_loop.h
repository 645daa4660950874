#pragma once
// The GUI thread's run loop: the foundation's RunLoop interface on Qt's event loop. Tasks
// posted from any thread run on the GUI thread; timers are due by the process clock
// (vt::clock()), so a FakeClock moves them in tests exactly as it moves every other wait.

#include <QEventLoop>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <mutex>
#include <vector>

#include "foundation/run_loop.h"
#include "foundation/run_loop_work.h"

namespace vt::gui {

class QtRunLoop : public RunLoop {
 public:
  // Needs the QApplication; made on the GUI thread.
  QtRunLoop();
  ~QtRunLoop() override;
  QtRunLoop(const QtRunLoop&) = delete;
  QtRunLoop& operator=(const QtRunLoop&) = delete;

  void post(Task task) override;
  TimerId postAfter(Duration delay, Task task) override;
  TimerId addRepeatingTimer(Duration interval, Task task) override;
  void cancelTimer(TimerId id) override;
  // Processes Qt events, posted tasks and due timers for the duration (by the process clock).
  void runFor(Duration duration) override;
  // A nested Qt event loop until stop().
  void run() override;
  void stop() override;

 private:
  // Both run on the GUI thread; each returns whether it ran something.
  bool runPostedTasks();
  bool runDueTimers();
  void armQtTimer();
  // With wakeMutex_ held.
  void wakeGuiThread();

  // On the GUI thread, when woken: runs the posted tasks and ends the event loops stop() asked to.
  void woken();

  // Other threads wake the GUI thread through an eventfd that a socket notifier of the GUI
  // thread watches, so nothing made on another thread passes through Qt's event queue (which
  // ThreadSanitizer cannot see, and which every application event filter reads): the tasks are
  // handed over through RunLoopWork's lock alone.
  QObject context_;
  QTimer qtTimer_;
  RunLoopWork work_;
  int wakeFd_;
  QSocketNotifier wakeNotifier_;
  // Held while work is handed over and the GUI thread woken for it, and by the destructor.
  std::mutex wakeMutex_;
  std::mutex runningMutex_;
  std::vector<QEventLoop*> running_;   // under runningMutex_, innermost last
  std::vector<QEventLoop*> stopping_;  // under runningMutex_: the loops stop() asked to end
};

}  // namespace vt::gui
