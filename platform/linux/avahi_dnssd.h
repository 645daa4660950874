#pragma once
// The DnsSd backend for Linux: the Avahi client library on its threaded poll. Avahi reports a
// service once per interface and protocol; each report is one announcement, a service object
// of its own. Events are handed from Avahi's thread to the run loop of the thread that started
// the browse or the resolve. The backend lives as long as the process.
//
// The backend keeps what was asked of it (browses, resolves) apart from the Avahi objects that
// carry it out: when avahi-daemon goes away, every announcement a browse reported is reported
// lost, and when the daemon is back, the browses and unfinished resolves start again, so what
// is there arrives anew.

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/thread-watch.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>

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
  // One announcement as Avahi names it: interface, protocol, name, type, domain.
  using Announcement = std::tuple<AvahiIfIndex, AvahiProtocol, std::string, std::string,
                                  std::string>;
  struct Browse {
    AvahiDnsSd* owner;
    BrowseId id;
    RunLoop* loop;
    BrowseHandler handler;
    std::string type;  // as Avahi writes it, without the final dot
    AvahiServiceBrowser* browser = nullptr;
    std::set<Announcement> present;  // reported found and not yet lost
  };
  struct Resolution {
    std::optional<std::vector<std::uint8_t>> txtData;
    std::vector<SocketAddress> addresses;
  };
  struct Resolve {
    AvahiDnsSd* owner;
    std::uint64_t token;
    RunLoop* loop;
    NetServiceRef service;
    ResolveHandler handler;
    // The service's resolver, then the browsers of the host's IPv4 and IPv6 addresses.
    AvahiServiceResolver* resolver = nullptr;
    AvahiRecordBrowser* addressBrowsers[2] = {nullptr, nullptr};
    std::uint16_t port = 0;  // the service's, for every address of the host
    Resolution result;
    bool finished = false;  // the completion is on its way to the run loop
  };

  static void onClientEvent(AvahiClient* client, AvahiClientState state, void* context);
  static void onReconnect(AvahiTimeout* timeout, void* context);
  static void onBrowseEvent(AvahiServiceBrowser* browser, AvahiIfIndex interface,
                            AvahiProtocol protocol, AvahiBrowserEvent event, const char* name,
                            const char* type, const char* domain, AvahiLookupResultFlags flags,
                            void* context);
  static void onResolveEvent(AvahiServiceResolver* resolver, AvahiIfIndex interface,
                             AvahiProtocol protocol, AvahiResolverEvent event, const char* name,
                             const char* type, const char* domain, const char* host,
                             const AvahiAddress* address, uint16_t port, AvahiStringList* txt,
                             AvahiLookupResultFlags flags, void* context);
  static void onAddressEvent(AvahiRecordBrowser* browser, AvahiIfIndex interface,
                             AvahiProtocol protocol, AvahiBrowserEvent event, const char* name,
                             uint16_t clazz, uint16_t type, const void* rdata, size_t size,
                             AvahiLookupResultFlags flags, void* context);

  // Starts Avahi's thread on first use.
  bool pollRunning();
  // With the poll lock held: the client, made when there is none (it waits for the daemon).
  AvahiClient* connectedClient();
  // On Avahi's thread or with the poll lock held: starts what is asked and not running.
  void startMissing(AvahiClient* client);
  void startBrowser(AvahiClient* client, Browse& browse);
  void startResolver(AvahiClient* client, Resolve& resolve);
  // On Avahi's thread, soon after the daemon went away: reports the losses, makes a new client.
  void clientLost(AvahiClient* client);
  // On Avahi's thread: the resolve's completion goes to its run loop.
  void finishResolve(Resolve& resolve, bool error);
  static void freeAvahiObjects(Resolve& resolve);
  void postBrowse(Browse& browse, const Announcement& announcement, std::uint32_t flags);
  void deliverBrowse(BrowseId id, const BrowseEvent& event);
  void deliverResolve(const NetService* service, std::uint64_t token, bool error,
                      Resolution result);

  std::atomic<AvahiThreadedPoll*> poll_{nullptr};
  // The poll lock (held by Avahi's thread while it calls back) guards the client and the tables.
  AvahiClient* client_ = nullptr;
  AvahiTimeout* reconnect_ = nullptr;  // the pending clientLost of a failed client
  std::mutex setupMutex_;  // guards the creation of the poll
  std::map<BrowseId, std::unique_ptr<Browse>> browses_;
  std::map<const NetService*, std::unique_ptr<Resolve>> resolves_;
  std::uint64_t nextId_ = 1;
};

}  // namespace vt::platform
