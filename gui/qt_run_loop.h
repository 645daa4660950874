#pragma once
// The GUI thread's run loop: the foundation's RunLoop interface on Qt's event loop. Tasks
// posted from any thread run on the GUI thread; timers are due by the process clock
// (vt::clock()), so a FakeClock moves them in tests exactly as it moves every other wait.

#include <QEventLoop>
#include <QObject>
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
  void wakeGuiThread();

  // Qt's receiver of the loop's own events. A wake-up is a bare event that carries nothing of
  // the posting thread and is never read: the tasks are handed over through RunLoopWork's lock
  // alone, which ThreadSanitizer sees (it cannot see Qt's event queue).
  class Receiver : public QObject {
   public:
    explicit Receiver(QtRunLoop& loop) : loop_(loop) {}
    bool event(QEvent* e) override;

   private:
    QtRunLoop& loop_;
  };

  Receiver receiver_{*this};
  QTimer qtTimer_;
  RunLoopWork work_;
  std::mutex runningMutex_;
  std::vector<QEventLoop*> running_;
};

}  // namespace vt::gui
