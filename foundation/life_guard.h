#pragma once
// Work posted to a run loop or a thread on behalf of an object that may be gone when it runs:
// guard() wraps the work so that it runs on the owner only while the owner lives. The guard
// belongs to the owner and dies first in its destructor; the wrapped work is then a no-op.
// Check and run happen on the thread that runs the work, which must be the owner's thread.

#include <functional>
#include <memory>
#include <utility>

namespace vt {

template <typename Owner>
class LifeGuard {
 public:
  explicit LifeGuard(Owner* owner) : alive_(std::make_shared<Owner*>(owner)) {}
  LifeGuard(const LifeGuard&) = delete;
  LifeGuard& operator=(const LifeGuard&) = delete;

  // Ends the guard early (for an owner that must stop its work before its members go).
  void release() { alive_.reset(); }

  // work(Owner&) becomes a task that does nothing once the owner is gone.
  template <typename Work>
  std::function<void()> guard(Work work) const {
    return [weak = std::weak_ptr<Owner*>(alive_), work = std::move(work)]() mutable {
      if (std::shared_ptr<Owner*> owner = weak.lock()) work(**owner);
    };
  }
  // Whether the owner still lives, for work that checks more than once.
  std::weak_ptr<Owner*> token() const { return alive_; }

 private:
  std::shared_ptr<Owner*> alive_;
};

}  // namespace vt
