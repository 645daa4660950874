/*
 * Browses for DNS-SD services and resolves them through the Avahi client. A request is entered in
 * a table under the poll lock and started once the client is connected, either straight away or
 * from the client's state callback. Avahi's callbacks then run on its own thread, gather what they
 * learn in the request's entry and post it to the run loop of the thread that asked. There the
 * entry is looked up again by id or token, so a request stopped in between is dropped. User
 * handlers are called with the poll lock released. When the daemon fails, a timer replaces the
 * client and the requests left in the tables start again.
 */
#include "platform/linux/avahi_dnssd.h"

#include <avahi-common/error.h>
#include <avahi-common/timeval.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

#include "foundation/log.h"

namespace vt::platform {
namespace {

// Avahi names types and domains without the final dot that DNS-SD texts carry.
std::string withoutFinalDot(const std::string& text) {
  return !text.empty() && text.back() == '.' ? text.substr(0, text.size() - 1) : text;
}

// Null gives no value, while an empty text becomes a lone dot. "_http._tcp" turns into
// "_http._tcp." and a text that already ends in a dot is unchanged.
std::optional<std::string> withFinalDot(const char* text) {
  if (!text) return std::nullopt;
  std::string s(text);
  if (s.empty() || s.back() != '.') s += '.';
  return s;
}

// Packs the TXT strings in wire form, each behind one length byte. The first pass measures the
// room: "a=1" and "b=22" need 3 + 1 + 4 + 1 = 9 bytes. The final resize keeps just what the
// serializer says it wrote. A null list gives no value.
std::optional<std::vector<std::uint8_t>> serializeTXT(AvahiStringList* txt) {
  if (!txt) return std::nullopt;
  std::size_t size = 0;
  for (AvahiStringList* s = txt; s; s = avahi_string_list_get_next(s)) {
    size += avahi_string_list_get_size(s) + 1;
  }
  std::vector<std::uint8_t> bytes(size);
  bytes.resize(avahi_string_list_serialize(txt, bytes.data(), bytes.size()));
  return bytes;
}

// Tests for fe80::/10. The mask keeps the top two bits of the second byte, so fe80 and febf match
// while fec0 does not.
bool isLinkLocal(const std::vector<std::uint8_t>& ipv6) {
  return ipv6.size() == 16 && ipv6[0] == 0xFE && (ipv6[1] & 0xC0) == 0x80;
}

// An address of the host as a socket address; a link-local IPv6 address keeps its interface.
std::optional<SocketAddress> socketAddress(int family, const void* bytes, std::size_t size,
                                           uint16_t port, AvahiIfIndex interface) {
  // An unknown family expects 0 bytes and is refused, as is data of the wrong length, so the copy
  // below reads exactly 4 or 16 bytes.
  std::size_t expected = family == AF_INET ? 4 : family == AF_INET6 ? 16 : 0;
  if (!bytes || expected == 0 || size != expected) return std::nullopt;
  SocketAddress a;
  a.family = family;
  a.port = port;
  const auto* data = static_cast<const std::uint8_t*>(bytes);
  a.address.assign(data, data + size);
  // Avahi's "any interface" is negative and must not be turned into a scope id.
  if (family == AF_INET6 && isLinkLocal(a.address) && interface >= 0) {
    a.scopeId = static_cast<std::uint32_t>(interface);
  }
  return a;
}

// Avahi holds the IPv4 address in network byte order, so its four bytes can be copied as they lie
// in memory.
std::optional<SocketAddress> socketAddress(const AvahiAddress* address, uint16_t port,
                                           AvahiIfIndex interface) {
  if (!address) return std::nullopt;
  if (address->proto == AVAHI_PROTO_INET) {
    return socketAddress(AF_INET, &address->data.ipv4.address, 4, port, interface);
  }
  if (address->proto == AVAHI_PROTO_INET6) {
    return socketAddress(AF_INET6, address->data.ipv6.address, 16, port, interface);
  }
  return std::nullopt;
}

// The address the resolver named usually comes again from the address records, and this keeps it
// single. The port is not compared, because the addresses of one resolve share the service's port.
// The scope is, because the same link-local address on two interfaces means two destinations.
void addAddress(std::vector<SocketAddress>& addresses, const SocketAddress& a) {
  for (const SocketAddress& known : addresses) {
    if (known.family == a.family && known.address == a.address && known.scopeId == a.scopeId) {
      return;
    }
  }
  addresses.push_back(a);
}

// States in which the daemon is connected and accepts browsers and resolvers. Registering and
// collision concern only the host's own name, so lookups need not wait for them to pass.
bool isUsable(AvahiClientState state) {
  return state == AVAHI_CLIENT_S_RUNNING || state == AVAHI_CLIENT_S_REGISTERING ||
         state == AVAHI_CLIENT_S_COLLISION;
}

}  // namespace

// The order matters: the thread stops first so that no callback runs during the teardown, then the
// client goes with the browsers and resolvers it owns, and last the poll that the client was built
// on. Without a poll there was never a client either.
AvahiDnsSd::~AvahiDnsSd() {
  if (!poll_) return;
  avahi_threaded_poll_stop(poll_);
  if (client_) avahi_client_free(client_);
  avahi_threaded_poll_free(poll_);
}

// Uses the client it is passed, since Avahi can call this from inside avahi_client_new, before
// client_ is set. The test of reconnect_ keeps a second failure report from scheduling a second
// replacement.
void AvahiDnsSd::onClientEvent(AvahiClient* client, AvahiClientState state, void* context) {
  auto* owner = static_cast<AvahiDnsSd*>(context);
  if (isUsable(state)) {
    owner->startMissing(client);
  } else if (state == AVAHI_CLIENT_FAILURE && client == owner->client_ && !owner->reconnect_) {
    // The client is freed outside its own callback, which runs inside the D-Bus dispatch.
    const AvahiPoll* api = avahi_threaded_poll_get(owner->poll_);
    // A delay of zero makes the timer due now, so it fires when control is back in the poll loop.
    timeval now{};
    avahi_elapse_time(&now, 0, 0);
    owner->reconnect_ = api->timeout_new(api, &now, onReconnect, owner);
  }
}

// reconnect_ is cleared before the new client is made, so that a failure of that one can schedule
// a replacement in turn.
void AvahiDnsSd::onReconnect(AvahiTimeout* timeout, void* context) {
  auto* owner = static_cast<AvahiDnsSd*>(context);
  const AvahiPoll* api = avahi_threaded_poll_get(owner->poll_);
  api->timeout_free(timeout);
  owner->reconnect_ = nullptr;
  owner->clientLost(owner->client_);
}

// Avahi may call onClientEvent before avahi_client_new returns, so a request must be in its table
// before this is called. On failure client_ stays null and the next call tries again.
AvahiClient* AvahiDnsSd::connectedClient() {
  if (!client_) {
    int error = 0;
    // Without the daemon the client waits for it (and tells when it is there).
    client_ = avahi_client_new(avahi_threaded_poll_get(poll_), AVAHI_CLIENT_NO_FAIL,
                               onClientEvent, this, &error);
    if (!client_) logFormat("! DNS-SD is not available: %s", avahi_strerror(error));
  }
  return client_;
}

// The pointers in the tables are set to null because freeing the client makes them dangle: a later
// stop would free them twice, and startMissing would take them for running.
void AvahiDnsSd::clientLost(AvahiClient* client) {
  // Freeing the client frees its browsers and resolvers. What the browses reported is no
  // longer known; the new client reports what is there.
  for (auto& [id, browse] : browses_) {
    for (const Announcement& a : browse->present) postBrowse(*browse, a, kNetServiceFlagRemove);
    browse->present.clear();
    browse->browser = nullptr;
  }
  for (auto& [service, resolve] : resolves_) {
    // A finished resolve has its completion queued on the run loop already and holds no Avahi
    // objects. The others lose their partial result and begin again with the resolver.
    if (resolve->finished) continue;
    resolve->resolver = nullptr;
    resolve->addressBrowsers[0] = resolve->addressBrowsers[1] = nullptr;
    resolve->result = Resolution{};
  }
  logLine("! DNS-SD daemon went away; waiting for it");
  avahi_client_free(client);
  client_ = nullptr;
  connectedClient();
}

// May be called repeatedly, as when the client goes from registering to running: whatever has a
// live Avahi object is passed over.
void AvahiDnsSd::startMissing(AvahiClient* client) {
  for (auto& [id, browse] : browses_) {
    if (!browse->browser) startBrowser(client, *browse);
  }
  // In its second stage a resolve has no resolver but still has address browsers, so all three
  // pointers count as running.
  for (auto& [service, resolve] : resolves_) {
    bool running =
        resolve->resolver || resolve->addressBrowsers[0] || resolve->addressBrowsers[1];
    if (!resolve->finished && !running) startResolver(client, *resolve);
  }
}

// Avahi keeps the address of the Browse as its context. The table holds it by unique_ptr, so it
// does not move when other entries come and go. After a failure the browser stays null, which
// startBrowse reads as a refusal and startMissing as work still to do.
void AvahiDnsSd::startBrowser(AvahiClient* client, Browse& browse) {
  browse.browser =
      avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, browse.type.c_str(),
                                nullptr, AvahiLookupFlags(0), onBrowseEvent, &browse);
  if (!browse.browser) {
    logFormat("! DNS-SD browse could not start: %s", avahi_strerror(avahi_client_errno(client)));
  }
}

// Asks on the interface and protocol of the announcement, but accepts a host address of either
// family. Name, type and domain must be set, which startResolve checks.
void AvahiDnsSd::startResolver(AvahiClient* client, Resolve& resolve) {
  const NetService& s = *resolve.service;
  resolve.resolver = avahi_service_resolver_new(
      client, s.interfaceIndex, s.protocol, s.name->c_str(), withoutFinalDot(*s.type).c_str(),
      withoutFinalDot(*s.domain).c_str(), AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0), onResolveEvent,
      &resolve);
  if (!resolve.resolver) {
    logFormat("! DNS-SD resolve could not start: %s", avahi_strerror(avahi_client_errno(client)));
  }
}

// poll_ is set only once the thread runs, so a failed attempt leaves it null and a later call
// tries again. This needs a mutex of its own because the poll lock does not exist before the poll.
bool AvahiDnsSd::pollRunning() {
  std::lock_guard<std::mutex> g(setupMutex_);
  if (poll_) return true;
  AvahiThreadedPoll* poll = avahi_threaded_poll_new();
  if (!poll || avahi_threaded_poll_start(poll) < 0) {
    if (poll) avahi_threaded_poll_free(poll);
    logLine("! DNS-SD poll could not start");
    return false;
  }
  poll_ = poll;
  return true;
}

// Returns 0 on failure, which is never a valid id since ids count from 1. The handler will run on
// the calling thread's run loop.
DnsSd::BrowseId AvahiDnsSd::startBrowse(const std::string& type, BrowseHandler handler) {
  if (!pollRunning()) return 0;
  avahi_threaded_poll_lock(poll_);
  BrowseId id = nextId_++;
  auto fresh = std::make_unique<Browse>(Browse{this, id, &RunLoop::current(), std::move(handler),
                                               withoutFinalDot(type), nullptr, {}});
  Browse* browse = fresh.get();
  browses_[id] = std::move(fresh);
  AvahiClient* client = connectedClient();
  // A client that was connected before this call sends no new state event, so the browse has to be
  // started here.
  if (client && isUsable(avahi_client_get_state(client))) startMissing(client);
  // A browse that a running daemon refuses cannot start; one that waits for the daemon can.
  bool refused = !client || (isUsable(avahi_client_get_state(client)) && !browse->browser);
  if (refused) {
    // A refused browse has no Avahi browser, so there is nothing to free.
    browses_.erase(id);
    id = 0;
  }
  avahi_threaded_poll_unlock(poll_);
  return id;
}

// The browser is freed before the entry it uses as context. Events already posted to the run loop
// then find no entry in deliverBrowse and are dropped.
void AvahiDnsSd::stopBrowse(BrowseId id) {
  if (!poll_ || id == 0) return;
  avahi_threaded_poll_lock(poll_);
  auto it = browses_.find(id);
  if (it != browses_.end()) {
    if (it->second->browser) avahi_service_browser_free(it->second->browser);
    browses_.erase(it);
  }
  avahi_threaded_poll_unlock(poll_);
}

void AvahiDnsSd::onBrowseEvent(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol,
                               AvahiBrowserEvent event, const char* name, const char* type,
                               const char* domain, AvahiLookupResultFlags, void* context) {
  auto* browse = static_cast<Browse*>(context);
  if (event == AVAHI_BROWSER_FAILURE) {
    AvahiDnsSd* owner = browse->owner;
    BrowseId id = browse->id;
    // Carries the id and not the Browse, which may be erased before the loop gets to this.
    browse->loop->post([owner, id] { owner->deliverBrowse(id, BrowseEvent{nullptr, 0, true}); });
    return;
  }
  if (event != AVAHI_BROWSER_NEW && event != AVAHI_BROWSER_REMOVE) {
    return;  // "all for now" and "cache exhausted" carry no service
  }
  // Avahi may pass null names, from which a std::string cannot be built. The same five values
  // identify the announcement when it is removed, and present lets clientLost report whatever is
  // still there.
  Announcement a{interface, protocol, name ? name : "", type ? type : "", domain ? domain : ""};
  if (event == AVAHI_BROWSER_NEW) {
    browse->present.insert(a);
  } else {
    browse->present.erase(a);
  }
  browse->owner->postBrowse(*browse, a, event == AVAHI_BROWSER_REMOVE ? kNetServiceFlagRemove : 0);
}

// Builds a new service object for each event, so the loss of a service comes with another object
// than its discovery. A handler has to match them by their fields and not by pointer.
void AvahiDnsSd::postBrowse(Browse& browse, const Announcement& a, std::uint32_t flags) {
  const auto& [interface, protocol, name, type, domain] = a;
  BrowseEvent e;
  e.service = std::make_shared<NetService>();
  e.service->name = name;
  e.service->type = withFinalDot(type.c_str());
  e.service->domain = withFinalDot(domain.c_str());
  e.service->interfaceIndex = interface;
  e.service->protocol = protocol;
  e.flags = flags;
  AvahiDnsSd* owner = browse.owner;
  BrowseId id = browse.id;
  browse.loop->post([owner, id, e] { owner->deliverBrowse(id, e); });
}

// Runs on the run loop. The handler is copied under the lock and called after it is released, so
// it may itself stop this browse, which takes the lock and erases the entry.
void AvahiDnsSd::deliverBrowse(BrowseId id, const BrowseEvent& event) {
  BrowseHandler handler;
  avahi_threaded_poll_lock(poll_);
  auto it = browses_.find(id);
  if (it != browses_.end()) handler = it->second->handler;
  avahi_threaded_poll_unlock(poll_);
  if (handler) handler(event);  // else stopped meanwhile
}

bool AvahiDnsSd::startResolve(const NetServiceRef& service, ResolveHandler handler) {
  if (!service || !service->name || !service->type || !service->domain || !pollRunning()) {
    return false;
  }
  // One service object has at most one resolve, so a new request replaces the old one. This comes
  // before the lock because cancelResolve takes it itself.
  cancelResolve(service);
  avahi_threaded_poll_lock(poll_);
  auto fresh = std::make_unique<Resolve>(Resolve{this, nextId_++, &RunLoop::current(), service,
                                                 std::move(handler), nullptr, {}, 0, {}, false});
  Resolve* resolve = fresh.get();
  // The key is the object's address, which stays valid because the entry holds a reference to the
  // service.
  resolves_[service.get()] = std::move(fresh);
  AvahiClient* client = connectedClient();
  if (client && isUsable(avahi_client_get_state(client))) startMissing(client);
  // While the client waits for the daemon the resolve counts as started. With a connected client
  // it needs a resolver, and the lock keeps callbacks from changing that pointer before it is
  // read.
  bool started = client && (!isUsable(avahi_client_get_state(client)) || resolve->resolver);
  if (!started) resolves_.erase(service.get());
  avahi_threaded_poll_unlock(poll_);
  return started;
}

void AvahiDnsSd::freeAvahiObjects(Resolve& resolve) {
  if (resolve.resolver) avahi_service_resolver_free(resolve.resolver);
  resolve.resolver = nullptr;
  for (AvahiRecordBrowser*& b : resolve.addressBrowsers) {
    if (b) avahi_record_browser_free(b);
    b = nullptr;
  }
}

// Avahi's objects go first, since they hold the address of the entry. If the resolve had finished,
// erasing the entry also drops its queued completion.
void AvahiDnsSd::cancelResolve(const NetServiceRef& service) {
  if (!poll_ || !service) return;
  avahi_threaded_poll_lock(poll_);
  auto it = resolves_.find(service.get());
  if (it != resolves_.end()) {
    freeAvahiObjects(*it->second);
    resolves_.erase(it);
  }
  avahi_threaded_poll_unlock(poll_);
}

// The first answer ends the resolver, which would otherwise go on reporting changes. A failure
// completes with an error; a success moves on to the host's address records.
void AvahiDnsSd::onResolveEvent(AvahiServiceResolver* resolver, AvahiIfIndex interface,
                                AvahiProtocol, AvahiResolverEvent event, const char*, const char*,
                                const char*, const char* host, const AvahiAddress* address,
                                uint16_t port, AvahiStringList* txt, AvahiLookupResultFlags,
                                void* context) {
  auto* resolve = static_cast<Resolve*>(context);
  AvahiDnsSd* owner = resolve->owner;
  avahi_service_resolver_free(resolver);
  resolve->resolver = nullptr;
  if (event != AVAHI_RESOLVER_FOUND) {
    owner->finishResolve(*resolve, true);
    return;
  }
  // The resolver names one address of the host; the host's address records give them all.
  resolve->result.txtData = serializeTXT(txt);
  resolve->port = port;
  if (auto a = socketAddress(address, port, interface)) resolve->result.addresses.push_back(*a);
  const std::uint16_t types[2] = {AVAHI_DNS_TYPE_A, AVAHI_DNS_TYPE_AAAA};
  for (int i = 0; i < 2 && host; ++i) {
    resolve->addressBrowsers[i] = avahi_record_browser_new(
        owner->client_, interface, AVAHI_PROTO_UNSPEC, host, AVAHI_DNS_CLASS_IN, types[i],
        AvahiLookupFlags(0), onAddressEvent, resolve);
  }
  // Reached without a host name or when neither browser could start: the resolve then succeeds
  // with the resolver's own address. One working browser is enough to go on.
  if (!resolve->addressBrowsers[0] && !resolve->addressBrowsers[1]) {
    owner->finishResolve(*resolve, false);
  }
}

// Collects addresses until each browser has told what it knows for now or has failed. If the IPv4
// browser ends first, the resolve waits for the IPv6 one. A failure here is no error of the
// resolve, which keeps the addresses found so far.
void AvahiDnsSd::onAddressEvent(AvahiRecordBrowser* browser, AvahiIfIndex interface,
                                AvahiProtocol, AvahiBrowserEvent event, const char*, uint16_t,
                                uint16_t type, const void* rdata, size_t size,
                                AvahiLookupResultFlags, void* context) {
  auto* resolve = static_cast<Resolve*>(context);
  if (event == AVAHI_BROWSER_NEW) {
    int family = type == AVAHI_DNS_TYPE_A ? AF_INET : AF_INET6;
    if (auto a = socketAddress(family, rdata, size, resolve->port, interface)) {
      addAddress(resolve->result.addresses, *a);
    }
    return;
  }
  if (event != AVAHI_BROWSER_ALL_FOR_NOW && event != AVAHI_BROWSER_FAILURE) return;
  for (AvahiRecordBrowser*& b : resolve->addressBrowsers) {
    if (b == browser) {
      avahi_record_browser_free(b);
      b = nullptr;
    }
  }
  if (!resolve->addressBrowsers[0] && !resolve->addressBrowsers[1]) {
    resolve->owner->finishResolve(*resolve, false);
  }
}

void AvahiDnsSd::finishResolve(Resolve& resolve, bool error) {
  // Keeps startMissing from running this resolve again while its completion waits on the run loop.
  resolve.finished = true;
  // Puts IPv4 first and otherwise keeps the order of arrival: 6a, 4a, 6b, 4b becomes 4a, 4b, 6a,
  // 6b.
  std::stable_partition(resolve.result.addresses.begin(), resolve.result.addresses.end(),
                        [](const SocketAddress& a) { return a.family == AF_INET; });
  AvahiDnsSd* owner = resolve.owner;
  const NetService* key = resolve.service.get();
  std::uint64_t token = resolve.token;
  resolve.loop->post([owner, key, token, error, result = std::move(resolve.result)]() mutable {
    owner->deliverResolve(key, token, error, std::move(result));
  });
}

// The token tells apart two resolves of the same service object. If the one with token 5 is
// replaced by one with token 6, the late completion of 5 finds the key but not its token and is
// dropped.
void AvahiDnsSd::deliverResolve(const NetService* key, std::uint64_t token, bool error,
                                Resolution result) {
  std::unique_ptr<Resolve> resolve;
  avahi_threaded_poll_lock(poll_);
  auto it = resolves_.find(key);
  if (it != resolves_.end() && it->second->token == token) {
    // Taking the entry out of the table keeps handler and service alive through the call below,
    // and lets the handler resolve the same service again.
    resolve = std::move(it->second);
    resolves_.erase(it);
  }
  avahi_threaded_poll_unlock(poll_);
  if (!resolve) return;  // cancelled meanwhile
  // The service is filled in here, on the run loop, and not on Avahi's thread. After an error its
  // earlier TXT data and addresses stay as they were.
  if (!error) {
    resolve->service->txtData = std::move(result.txtData);
    resolve->service->addresses = std::move(result.addresses);
  }
  resolve->handler(resolve->service, error);
}

}  // namespace vt::platform
