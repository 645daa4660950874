#pragma once
// The DnsSd backend for Linux: the Avahi client library on its threaded poll. Avahi reports a
// service once per interface and protocol; each report is one announcement, a service object
// of its own. Events are handed from Avahi's thread to the run loop of the thread that started
// the browse or the resolve. The backend lives as long as the process.

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/thread-watch.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "foundation/run_loop.h"
#include "platform/dnssd.h"

namespace vt::platform {

class AvahiDnsSd : public DnsSd {
 public:
  AvahiDnsSd() = default;
  ~AvahiDnsSd() override;
  AvahiDnsSd(const AvahiDnsSd&) = delete;
  AvahiDnsSd& operator=(const AvahiDnsSd&) = delete;

  BrowseId startBrowse(const std::string& type, BrowseHandler handler) override;
  void stopBrowse(BrowseId browse) override;
  bool startResolve(const NetServiceRef& service, ResolveHandler handler) override;
  void cancelResolve(const NetServiceRef& service) override;

 private:
  struct Browse {
    AvahiDnsSd* owner;
    BrowseId id;
    RunLoop* loop;
    BrowseHandler handler;
    AvahiServiceBrowser* browser = nullptr;
  };
  struct Resolve {
    AvahiDnsSd* owner;
    std::uint64_t token;
    RunLoop* loop;
    NetServiceRef service;
    ResolveHandler handler;
    AvahiServiceResolver* resolver = nullptr;
  };
  struct Resolution {
    std::optional<std::vector<std::uint8_t>> txtData;
    std::vector<SocketAddress> addresses;
  };

  static void onClientEvent(AvahiClient* client, AvahiClientState state, void* context);
  static void onBrowseEvent(AvahiServiceBrowser* browser, AvahiIfIndex interface,
                            AvahiProtocol protocol, AvahiBrowserEvent event, const char* name,
                            const char* type, const char* domain, AvahiLookupResultFlags flags,
                            void* context);
  static void onResolveEvent(AvahiServiceResolver* resolver, AvahiIfIndex interface,
                             AvahiProtocol protocol, AvahiResolverEvent event, const char* name,
                             const char* type, const char* domain, const char* host,
                             const AvahiAddress* address, uint16_t port, AvahiStringList* txt,
                             AvahiLookupResultFlags flags, void* context);
  // Starts Avahi's thread on first use.
  bool pollRunning();
  // With the poll lock held: a running client, made anew after the daemon went away.
  AvahiClient* connectedClient();
  void deliverBrowse(BrowseId id, const BrowseEvent& event);
  void deliverResolve(const NetService* service, std::uint64_t token, bool error,
                      Resolution result);

  std::atomic<AvahiThreadedPoll*> poll_{nullptr};
  AvahiClient* client_ = nullptr;
  std::atomic<bool> clientFailed_{false};
  std::mutex setupMutex_;  // guards the creation of the poll
  std::mutex mutex_;       // guards the two tables; taken after the poll lock
  std::map<BrowseId, std::unique_ptr<Browse>> browses_;
  std::map<const NetService*, std::unique_ptr<Resolve>> resolves_;
  std::uint64_t nextId_ = 1;
};

}  // namespace vt::platform
