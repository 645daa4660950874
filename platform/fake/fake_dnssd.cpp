/*
 * Plays the discovery daemon in-process: running browses and resolves are map entries under one
 * mutex, each with the run loop of the thread that started it. A test step posts a closure to that
 * loop and then runs the calling thread's own loop. The closure looks its entry up again when it
 * runs, so a stop or cancel made in between drops the event. Handlers are called with the mutex
 * released, so they can start or stop browses and resolves themselves.
 */
#include "platform/fake/fake_dnssd.h"

#include <arpa/inet.h>
#include <sys/socket.h>

namespace vt::platform {
namespace {
// Runs only the calling thread's loop; events posted to another thread's loop wait until that
// thread runs it.
void runUntilIdle() {
  RunLoop::current().runFor(Duration::zero());
}
}  // namespace

// The replaced backend is kept for the destructor, so nested fakes must be destroyed in reverse
// order of construction.
FakeDnsSd::FakeDnsSd() : previous_(setDnsSd(this)) {}

FakeDnsSd::~FakeDnsSd() {
  setDnsSd(previous_);
}

NetServiceRef FakeDnsSd::makeService(std::optional<std::string> name,
                                     std::optional<std::string> type,
                                     std::optional<std::string> domain) {
  auto service = std::make_shared<NetService>();
  service->name = std::move(name);
  service->type = std::move(type);
  service->domain = std::move(domain);
  return service;
}

NetServiceRef FakeDnsSd::announce(std::optional<std::string> name, std::optional<std::string> type,
                                  std::optional<std::string> domain) {
  NetServiceRef service = makeService(std::move(name), std::move(type), std::move(domain));
  found(service);
  return service;
}

void FakeDnsSd::found(const NetServiceRef& service) {
  deliver(service, 0, false, service->type ? &*service->type : nullptr);
}

NetServiceRef FakeDnsSd::withdraw(std::optional<std::string> name, std::optional<std::string> type,
                                  std::optional<std::string> domain) {
  NetServiceRef service = makeService(std::move(name), std::move(type), std::move(domain));
  lost(service);
  return service;
}

void FakeDnsSd::lost(const NetServiceRef& service) {
  deliver(service, kNetServiceFlagRemove, false, service->type ? &*service->type : nullptr);
}

void FakeDnsSd::failBrowse(const std::string& type) {
  deliver(nullptr, 0, true, &type);
}

// A null type matches every browse. The lock must end before the loop runs, because the closures
// take the same non-recursive mutex.
void FakeDnsSd::deliver(const NetServiceRef& service, std::uint32_t flags, bool error,
                        const std::string* type) {
  {
    std::lock_guard<std::mutex> g(mutex_);
    for (const auto& [id, browse] : browses_) {
      if (type && browse.type != *type) continue;
      BrowseEvent event{service, flags, error};
      // Captures the id, not the entry, which may be erased before the closure runs.
      browse.loop->post([this, id = id, event] {
        BrowseHandler handler;
        {
          std::lock_guard<std::mutex> g(mutex_);
          auto it = browses_.find(id);
          if (it == browses_.end()) return;  // stopped meanwhile
          // Copied, not moved: the browse needs its handler for later events, and a handler that
          // stops its own browse would otherwise destroy itself while running.
          handler = it->second.handler;
        }
        handler(event);
      });
    }
  }
  runUntilIdle();
}

DnsSd::BrowseId FakeDnsSd::startBrowse(const std::string& type, BrowseHandler handler) {
  std::lock_guard<std::mutex> g(mutex_);
  if (browseFails) return 0;
  // Ids start at 1, which leaves 0 free to mean failure; resolve tokens come from the same
  // counter.
  BrowseId id = nextId_++;
  browses_[id] = Browse{type, &RunLoop::current(), std::move(handler)};
  return id;
}

void FakeDnsSd::stopBrowse(BrowseId browse) {
  std::lock_guard<std::mutex> g(mutex_);
  browses_.erase(browse);
}

std::vector<std::string> FakeDnsSd::browsedTypes() const {
  std::lock_guard<std::mutex> g(mutex_);
  std::vector<std::string> types;
  // Ids only grow, so the map's key order is the order in which the browses started.
  for (const auto& [id, browse] : browses_) types.push_back(browse.type);
  return types;
}

bool FakeDnsSd::startResolve(const NetServiceRef& service, ResolveHandler handler) {
  if (!service) return false;
  std::lock_guard<std::mutex> g(mutex_);
  // Starting again on the same service replaces the entry under a new token. If token 5 has a
  // completion posted and the restart gets 6, that completion finds a mismatch and is dropped.
  resolves_[service] = Resolve{nextId_++, &RunLoop::current(), std::move(handler)};
  ++resolveStarts_[service];
  return true;
}

void FakeDnsSd::cancelResolve(const NetServiceRef& service) {
  std::lock_guard<std::mutex> g(mutex_);
  resolves_.erase(service);
}

bool FakeDnsSd::isResolving(const NetServiceRef& service) const {
  std::lock_guard<std::mutex> g(mutex_);
  return resolves_.contains(service);
}

int FakeDnsSd::resolveStarts(const NetServiceRef& service) const {
  std::lock_guard<std::mutex> g(mutex_);
  auto it = resolveStarts_.find(service);
  return it == resolveStarts_.end() ? 0 : it->second;
}

std::size_t FakeDnsSd::runningResolves() const {
  std::lock_guard<std::mutex> g(mutex_);
  return resolves_.size();
}

bool FakeDnsSd::completeResolve(const NetServiceRef& service,
                                std::optional<std::vector<std::uint8_t>> txtData,
                                std::vector<SocketAddress> addresses) {
  return finishResolve(service, false, std::move(txtData), std::move(addresses));
}

bool FakeDnsSd::failResolve(const NetServiceRef& service) {
  return finishResolve(service, true, {}, {});
}

// True means that a running resolve was found and its completion posted, even if a cancel then
// drops it. The entry stays in the map until the closure runs, so until then the service still
// counts as resolving.
bool FakeDnsSd::finishResolve(const NetServiceRef& service, bool error,
                              std::optional<std::vector<std::uint8_t>> txtData,
                              std::vector<SocketAddress> addresses) {
  {
    std::lock_guard<std::mutex> g(mutex_);
    auto it = resolves_.find(service);
    if (it == resolves_.end()) return false;
    std::uint64_t token = it->second.token;
    it->second.loop->post([this, service, token, error, txtData = std::move(txtData),
                           addresses = std::move(addresses)]() mutable {
      ResolveHandler handler;
      {
        std::lock_guard<std::mutex> g(mutex_);
        auto found = resolves_.find(service);
        if (found == resolves_.end() || found->second.token != token) return;  // cancelled
        // Taking the entry out before the call gives one completion per resolve, and lets the
        // handler start a new resolve on the same service without losing it.
        handler = std::move(found->second.handler);
        resolves_.erase(found);
      }
      // A failure leaves the TXT record and addresses of the service as they were.
      if (!error) {
        service->txtData = std::move(txtData);
        service->addresses = std::move(addresses);
      }
      handler(service, error);
    });
  }
  runUntilIdle();
  return true;
}

// Each string is preceded by its length in one byte, so it must not exceed 255 bytes:
// "usb_MFG=Acme" becomes the byte 12 and then its 12 characters.
std::vector<std::uint8_t> txtRecord(const std::vector<std::string>& strings) {
  std::vector<std::uint8_t> record;
  for (const std::string& s : strings) {
    record.push_back(static_cast<std::uint8_t>(s.size()));
    record.insert(record.end(), s.begin(), s.end());
  }
  return record;
}

// Text that is neither an IPv4 nor an IPv6 address yields family 0 and no address bytes, with the
// port still set. The scope stays 0, also for "fe80::1".
SocketAddress socketAddressFromText(const std::string& text, std::uint16_t port) {
  SocketAddress a;
  a.port = port;
  std::uint8_t bytes[16];
  if (inet_pton(AF_INET, text.c_str(), bytes) == 1) {
    a.family = AF_INET;
    a.address.assign(bytes, bytes + 4);
  } else if (inet_pton(AF_INET6, text.c_str(), bytes) == 1) {
    a.family = AF_INET6;
    a.address.assign(bytes, bytes + 16);
  }
  return a;
}

}  // namespace vt::platform
