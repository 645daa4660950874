/*
 * Counts the waits in progress, so that the first one disables the input and sets the busy cursor
 * and the last one undoes both. Work runs on a background thread, its continuation comes back
 * through the main run loop, and end() then lowers the count and runs what whenIdle queued. The
 * background closure touches neither the counter nor the queue, which is why they have no lock.
 */
#include "gui/busy_wait.h"

#include <QApplication>

#include "foundation/run_loop.h"

namespace vt::gui {

BusyWait::BusyWait(QWidget* input, QWidget* indicator, QLabel* message)
    : input_(input), indicator_(indicator), message_(message),
      alive_(std::make_shared<BusyWait*>(this)) {
  if (indicator_) indicator_->hide();
}

BusyWait::~BusyWait() {
  alive_.reset();
  // However many waits are open, begin() set the cursor once, so one restore matches it.
  if (waits_ == 0) return;
  if (input_) input_->setEnabled(true);
  QApplication::restoreOverrideCursor();
}

void BusyWait::run(std::function<void()> work, std::function<void()> done,
                   const QString& message) {
  begin(message);
  std::weak_ptr<BusyWait*> alive = alive_;
  dispatchBackground([alive, work = std::move(work), done = std::move(done)] {
    if (work) work();
    dispatchMain([alive, done] {
      std::shared_ptr<BusyWait*> self = alive.lock();
      if (!self) return;
      // A wait that the continuation starts keeps the window blocked without a gap.
      if (done) done();
      if (alive.lock()) (*self)->end();
    });
  });
}

void BusyWait::whenIdle(std::function<void()> task) {
  if (waits_ == 0) {
    task();
    return;
  }
  idle_.push_back(std::move(task));
}

void BusyWait::begin(const QString& message) {
  if (waits_++ == 0) {
    if (input_) input_->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
  }
  if (message_) message_->setText(message);
  if (indicator_) indicator_->show();
}

void BusyWait::end() {
  // A continuation that starts a wait raises the count from 1 to 2; this then lowers it to 1 and
  // returns, so the window stays disabled.
  if (--waits_ > 0) return;
  if (input_) input_->setEnabled(true);
  if (indicator_) indicator_->hide();
  if (message_) message_->clear();
  QApplication::restoreOverrideCursor();
  // Taken out of the member first, so the loop walks a vector that no task can reach.
  std::vector<std::function<void()>> tasks = std::move(idle_);
  idle_.clear();
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    tasks[i]();
    if (waits_ > 0) {
      // The task started a wait: the rest follow after it.
      idle_.assign(tasks.begin() + static_cast<std::ptrdiff_t>(i) + 1, tasks.end());
      return;
    }
  }
}

}  // namespace vt::gui
