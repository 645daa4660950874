#pragma once
// The process's notification centre: named notifications with an optional object and user
// information. Posting delivers synchronously on the posting thread, to the observers present
// when the post began; an observer removed meanwhile is not called after its removal returned.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/value.h"

namespace vt {

struct Notification {
  std::string name;
  const void* object = nullptr;
  Dict userInfo;
};

class NotificationCenter {
 public:
  using Handler = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();

  // observer identifies the registration for removal; object, when given, limits delivery to
  // notifications posted with that object.
  void addObserver(const void* observer, std::string name, Handler handler, const void* object = nullptr);
  void removeObserver(const void* observer);
  void removeObserver(const void* observer, const std::string& name);
  void post(const std::string& name, const void* object = nullptr, Dict userInfo = {});

 private:
  struct Entry {
    const void* observer;
    std::string name;
    const void* object;
    Handler handler;
    std::atomic<bool> active{true};
  };
  std::mutex mutex_;
  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace vt
