#pragma once
// A DnsSd for unit tests: the test announces and withdraws services and completes or fails
// resolves one step at a time. Each step posts its events to the run loop of the thread that
// started the browse or the resolve and then runs the calling thread's loop until it is idle,
// so a step's effects are visible when it returns.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/run_loop.h"
#include "platform/dnssd.h"

namespace vt::platform {

class FakeDnsSd : public DnsSd {
 public:
  FakeDnsSd();            // installs itself as the process's DnsSd
  ~FakeDnsSd() override;  // and restores the previous one

  static NetServiceRef makeService(std::optional<std::string> name, std::optional<std::string> type,
                                   std::optional<std::string> domain = "local.");

  // One more announcement (a new service object) to the browses of its type; a service
  // without a type reaches every browse.
  NetServiceRef announce(std::optional<std::string> name, std::optional<std::string> type,
                         std::optional<std::string> domain = "local.");
  void found(const NetServiceRef& service);
  // The loss of one announcement, reported with a new service object as the daemon does.
  NetServiceRef withdraw(std::optional<std::string> name, std::optional<std::string> type,
                         std::optional<std::string> domain = "local.");
  void lost(const NetServiceRef& service);
  // An error event to every browse of the type.
  void failBrowse(const std::string& type);

  // Resolves: whether one is running on the service, and how many were started on it.
  bool isResolving(const NetServiceRef& service) const;
  int resolveStarts(const NetServiceRef& service) const;
  std::size_t runningResolves() const;
  // Completes the running resolve with the TXT record and addresses; false when none runs.
  bool completeResolve(const NetServiceRef& service,
                       std::optional<std::vector<std::uint8_t>> txtData,
                       std::vector<SocketAddress> addresses = {});
  bool failResolve(const NetServiceRef& service);

  // The types browsed now, in the order the browses started.
  std::vector<std::string> browsedTypes() const;
  // When set, browses cannot start.
  bool browseFails = false;

  BrowseId startBrowse(const std::string& type, BrowseHandler handler) override;
  void stopBrowse(BrowseId browse) override;
  bool startResolve(const NetServiceRef& service, ResolveHandler handler) override;
  void cancelResolve(const NetServiceRef& service) override;

 private:
  struct Browse {
    std::string type;
    RunLoop* loop;
    BrowseHandler handler;
  };
  struct Resolve {
    std::uint64_t token;
    RunLoop* loop;
    ResolveHandler handler;
  };
  void deliver(const NetServiceRef& service, std::uint32_t flags, bool error,
               const std::string* type);
  bool finishResolve(const NetServiceRef& service, bool error,
                     std::optional<std::vector<std::uint8_t>> txtData,
                     std::vector<SocketAddress> addresses);

  mutable std::mutex mutex_;
  std::map<BrowseId, Browse> browses_;
  std::map<NetServiceRef, Resolve> resolves_;
  std::map<NetServiceRef, int> resolveStarts_;  // keeps the services alive
  std::uint64_t nextId_ = 1;
  DnsSd* previous_;
};

// A TXT record from its strings ("usb_MFG=Acme").
std::vector<std::uint8_t> txtRecord(const std::vector<std::string>& strings);
// Socket addresses from their texts ("127.0.0.1", "fe80::1").
SocketAddress socketAddressFromText(const std::string& text, std::uint16_t port = 0);

}  // namespace vt::platform
