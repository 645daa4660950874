#pragma once
// A wait the GUI thread does not block on. While work runs on a background thread, the window
// takes no input: its controls and menus are disabled (a click or key press made meanwhile is
// dropped, never replayed later) and a busy indicator with an optional message shows. The work's
// continuation then runs on the GUI thread. A wait started from a continuation follows on without
// the window becoming usable in between; whenIdle runs a task once no wait is left.

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace vt::gui {

class BusyWait {
 public:
  // input: what is disabled during a wait (a window disables its menus too); indicator: shown
  // during a wait with the message on its label (both may be null).
  BusyWait(QWidget* input, QWidget* indicator = nullptr, QLabel* message = nullptr);
  ~BusyWait();
  BusyWait(const BusyWait&) = delete;
  BusyWait& operator=(const BusyWait&) = delete;

  // Runs work on a background thread, then done on the GUI thread. Nothing runs once this
  // object is gone.
  void run(std::function<void()> work, std::function<void()> done, const QString& message = {});
  // Runs task now when no wait is in progress, else after the last one's continuation.
  void whenIdle(std::function<void()> task);
  bool busy() const { return waits_ > 0; }

 private:
  void begin(const QString& message);
  void end();

  QPointer<QWidget> input_;
  QPointer<QWidget> indicator_;
  QPointer<QLabel> message_;
  int waits_ = 0;
  std::vector<std::function<void()>> idle_;
  std::shared_ptr<BusyWait*> alive_;
};

}  // namespace vt::gui
