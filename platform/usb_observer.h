#pragma once
// One observer of USB events, for the backends: its handler runs on the run loop it named, and
// never once the registration it was handed (a USBNotification) is destroyed.

#include <atomic>
#include <functional>
#include <memory>

#include "foundation/run_loop.h"
#include "platform/usb.h"

namespace vt::platform {

template <typename... Args>
class USBObserver {
 public:
  using Handler = std::function<void(Args...)>;

  USBObserver(RunLoop& loop, Handler handler) : loop_(&loop), handler_(std::move(handler)) {}

  // The registration that silences this observer (and its copies) when destroyed.
  std::unique_ptr<USBNotification> registration() const {
    return std::make_unique<Registration>(alive_);
  }
  bool alive() const { return *alive_; }
  // Calls the handler at once, on the calling thread.
  void call(Args... args) const { handler_(args...); }
  // Calls the handler on the observer's loop if it is still registered then and, when given,
  // still() holds then.
  void post(std::function<bool()> still, Args... args) const {
    loop_->post([alive = alive_, handler = handler_, still = std::move(still), ... args = args] {
      if (*alive && (!still || still())) handler(args...);
    });
  }

 private:
  class Registration : public USBNotification {
   public:
    explicit Registration(std::shared_ptr<std::atomic<bool>> alive) : alive_(std::move(alive)) {}
    ~Registration() override { *alive_ = false; }

   private:
    std::shared_ptr<std::atomic<bool>> alive_;
  };

  RunLoop* loop_;
  Handler handler_;
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

using USBInterestObserver = USBObserver<USBReturn>;
using USBArrivalObserver = USBObserver<const std::shared_ptr<USBDevice>&>;

}  // namespace vt::platform
