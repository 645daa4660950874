/*
 * Gives each browse a polling thread that compares the simulator's list with the previous one, and
 * each resolve a detached thread for its single request. Both post their results to the run loop
 * they were started on, so handlers do not run on the worker threads, and that loop must outlive
 * them. A shared alive flag silences results that are already queued when a browse is stopped or a
 * resolve cancelled. mutex_ guards the maps and the ids.
 */
#include "platform/simulator/sim_dnssd.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <set>

#include "platform/simulator/sim_requests.h"

namespace vt::platform::simulator {
namespace {

using ServiceKey = std::tuple<std::string, std::string, std::string>;

// Each event gets a new object, so a removal does not carry the pointer of the earlier arrival;
// match them by name, type and domain.
NetServiceRef makeService(const ServiceKey& key) {
  auto service = std::make_shared<NetService>();
  service->name = std::get<0>(key);
  service->type = std::get<1>(key);
  service->domain = std::get<2>(key);
  return service;
}

}  // namespace

// Shared by the map, the poller and the posted events, so it lasts until the last of them is done.
// The loop reads alive without a lock; stopping is guarded by mutex and ends the thread.
struct SimDnsSd::Browse {
  RunLoop* loop = nullptr;
  BrowseHandler handler;
  std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::thread poller;
};

struct SimDnsSd::Resolve {
  std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
};

SimDnsSd::~SimDnsSd() {
  std::vector<BrowseId> ids;
  {
    // The ids are copied because stopBrowse locks mutex_ itself and erases from the map.
    std::lock_guard lock(mutex_);
    for (const auto& [id, browse] : browses_) ids.push_back(id);
  }
  for (BrowseId id : ids) stopBrowse(id);
}

DnsSd::BrowseId SimDnsSd::startBrowse(const std::string& type, BrowseHandler handler) {
  // 0 stands for no browse; real ids start at 1.
  if (!call<wire::Ping>(channel_)) return 0;
  auto browse = std::make_shared<Browse>();
  // Taken on the caller's thread, because inside the poller current() would not refer to the
  // caller's loop.
  browse->loop = &RunLoop::current();
  browse->handler = std::move(handler);
  browse->poller = std::thread([this, browse, type] {
    std::set<ServiceKey> known;
    bool first = true;
    std::unique_lock lock(browse->mutex);
    while (!browse->stopping) {
      // The request runs unlocked, so that stopBrowse can set stopping while the simulator is slow
      // to answer.
      lock.unlock();
      // The first request of a browse is marked, so that the simulator logs each browse once.
      std::optional<wire::DNSSDBrowse::Reply> reply =
          call<wire::DNSSDBrowse>(channel_, {.type = type, .started = first});
      first = false;
      lock.lock();
      if (browse->stopping) break;
      std::set<ServiceKey> now;
      // A failed request leaves known as it was, so a simulator that is away for a moment does not
      // make every service vanish.
      if (reply) {
        for (const wire::ServiceName& s : reply->services) now.insert({s.name, s.type, s.domain});
        std::vector<BrowseEvent> events;
        // With A and B known and B and C in the new list, C is reported as appeared, then A as
        // removed.
        for (const ServiceKey& key : now)
          if (!known.contains(key)) events.push_back({makeService(key), 0, false});
        for (const ServiceKey& key : known)
          if (!now.contains(key))
            events.push_back({makeService(key), kNetServiceFlagRemove, false});
        known = std::move(now);
        for (BrowseEvent& event : events) {
          browse->loop->post([browse, event] {
            if (*browse->alive) browse->handler(event);
          });
        }
      }
      clock().waitUntil(browse->wake, lock, clock().now() + kPollInterval,
                        [&] { return browse->stopping; });
    }
  });
  std::lock_guard lock(mutex_);
  BrowseId id = nextBrowse_++;
  browses_[id] = browse;
  return id;
}

void SimDnsSd::stopBrowse(BrowseId id) {
  std::shared_ptr<Browse> browse;
  {
    std::lock_guard lock(mutex_);
    auto found = browses_.find(id);
    if (found == browses_.end()) return;
    browse = found->second;
    browses_.erase(found);
  }
  *browse->alive = false;
  {
    // Set under the lock, so that it cannot fall between the poller's test and its wait, where the
    // notification would be lost.
    std::lock_guard lock(browse->mutex);
    browse->stopping = true;
  }
  browse->wake.notify_all();
  // Both locks are free here: the poller needs browse->mutex to see stopping and leave. A request
  // under way is waited for.
  if (browse->poller.joinable()) browse->poller.join();
}

bool SimDnsSd::startResolve(const NetServiceRef& service, ResolveHandler handler) {
  if (!service) return false;
  auto resolve = std::make_shared<Resolve>();
  {
    std::lock_guard lock(mutex_);
    // The key is the object itself, so cancelResolve needs this same service and not an equal one.
    resolves_[service.get()] = resolve;
  }
  RunLoop* loop = &RunLoop::current();
  wire::ServiceName request{.name = service->name.value_or(""),
                            .type = service->type.value_or(""),
                            .domain = service->domain.value_or("")};
  // The detached thread may outlive this object, so it gets a copy of the channel and no this.
  SimChannel channel = channel_;
  std::thread([loop, resolve, service, handler, request, channel] {
    std::optional<wire::DNSSDResolve::Reply> reply = call<wire::DNSSDResolve>(channel, request);
    loop->post([resolve, service, handler, reply] {
      if (!*resolve->alive) return;
      *resolve->alive = false;
      if (!reply || reply->error) {
        handler(service, true);
        return;
      }
      // The service is changed on the loop and not on the worker thread, in the same step that
      // calls the handler.
      service->txtData = reply->txt;
      SocketAddress address;
      address.family = AF_INET;
      // inet_pton writes four bytes for IPv4, so the room must exist first.
      address.address.resize(4);
      address.port = static_cast<std::uint16_t>(reply->port);
      if (inet_pton(AF_INET, reply->address.c_str(), address.address.data()) == 1)
        service->addresses = {address};
      handler(service, false);
    });
  }).detach();
  return true;
}

void SimDnsSd::cancelResolve(const NetServiceRef& service) {
  std::lock_guard lock(mutex_);
  auto found = resolves_.find(service.get());
  if (found == resolves_.end()) return;
  *found->second->alive = false;
  resolves_.erase(found);
}

}  // namespace vt::platform::simulator
