/*
 * Keeps registrations in one list under a mutex and delivers a post on the calling thread. A post
 * copies the matching entries, releases the mutex and then calls the handlers, which may therefore
 * add, remove or post themselves.
 */
#include "foundation/notification_center.h"

#include <algorithm>

namespace vt {

NotificationCenter& NotificationCenter::defaultCenter() {
  // Never deleted, so code that runs during static destruction can still use it.
  static NotificationCenter* center = new NotificationCenter();  // lives as long as the process
  return *center;
}

void NotificationCenter::addObserver(const void* observer, std::string name, Handler handler, const void* object) {
  auto entry = std::make_shared<Entry>();
  entry->observer = observer;
  entry->name = std::move(name);
  entry->object = object;
  entry->handler = std::move(handler);
  std::lock_guard<std::mutex> g(mutex_);
  entries_.push_back(std::move(entry));
}

void NotificationCenter::removeObserver(const void* observer) {
  std::lock_guard<std::mutex> g(mutex_);
  std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
    if (e->observer != observer) return false;
    // A post may already hold this entry in its own list; the flag tells it to skip the handler.
    e->active = false;
    return true;
  });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
  std::lock_guard<std::mutex> g(mutex_);
  std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
    if (e->observer != observer || e->name != name) return false;
    e->active = false;
    return true;
  });
}

void NotificationCenter::post(const std::string& name, const void* object, Dict userInfo) {
  std::vector<std::shared_ptr<Entry>> targets;
  {
    std::lock_guard<std::mutex> g(mutex_);
    for (const auto& e : entries_) {
      // An entry without an object takes the name from every sender.
      if (e->name == name && (!e->object || e->object == object)) targets.push_back(e);
    }
  }
  Notification n{name, object, std::move(userInfo)};
  for (const auto& e : targets) {
    if (e->active) e->handler(n);
  }
}

}  // namespace vt
