#include "platform/linux/avahi_dnssd.h"

#include <avahi-common/error.h>
#include <sys/socket.h>

#include <cstring>

#include "foundation/log.h"

namespace vt::platform {
namespace {

// Avahi names types and domains without the final dot that DNS-SD texts carry.
std::string withoutFinalDot(const std::string& text) {
  return !text.empty() && text.back() == '.' ? text.substr(0, text.size() - 1) : text;
}

std::optional<std::string> withFinalDot(const char* text) {
  if (!text) return std::nullopt;
  std::string s(text);
  if (s.empty() || s.back() != '.') s += '.';
  return s;
}

std::optional<std::string> optionalText(const char* text) {
  return text ? std::optional<std::string>(text) : std::nullopt;
}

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

std::optional<SocketAddress> socketAddress(const AvahiAddress* address, uint16_t port,
                                           AvahiIfIndex interface) {
  if (!address) return std::nullopt;
  SocketAddress a;
  a.port = port;
  if (address->proto == AVAHI_PROTO_INET) {
    a.family = AF_INET;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&address->data.ipv4.address);
    a.address.assign(bytes, bytes + 4);
  } else if (address->proto == AVAHI_PROTO_INET6) {
    a.family = AF_INET6;
    a.address.assign(address->data.ipv6.address, address->data.ipv6.address + 16);
    bool linkLocal = a.address[0] == 0xFE && (a.address[1] & 0xC0) == 0x80;
    if (linkLocal && interface >= 0) a.scopeId = static_cast<std::uint32_t>(interface);
  } else {
    return std::nullopt;
  }
  return a;
}

}  // namespace

AvahiDnsSd::~AvahiDnsSd() {
  if (!poll_) return;
  avahi_threaded_poll_stop(poll_);
  if (client_) avahi_client_free(client_);
  avahi_threaded_poll_free(poll_);
}

void AvahiDnsSd::onClientEvent(AvahiClient*, AvahiClientState state, void* context) {
  if (state == AVAHI_CLIENT_FAILURE) static_cast<AvahiDnsSd*>(context)->clientFailed_ = true;
}

AvahiClient* AvahiDnsSd::connectedClient() {
  if (client_ && clientFailed_) {
    // Freeing the client frees its browsers and resolvers; forget them, they are dead.
    avahi_client_free(client_);
    client_ = nullptr;
    std::lock_guard<std::mutex> g(mutex_);
    for (auto& [id, browse] : browses_) browse->browser = nullptr;
    for (auto& [service, resolve] : resolves_) resolve->resolver = nullptr;
  }
  if (!client_) {
    clientFailed_ = false;
    int error = 0;
    client_ = avahi_client_new(avahi_threaded_poll_get(poll_), AvahiClientFlags(0), onClientEvent,
                               this, &error);
    if (!client_) logFormat("! DNS-SD is not available: %s", avahi_strerror(error));
  }
  return client_;
}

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

DnsSd::BrowseId AvahiDnsSd::startBrowse(const std::string& type, BrowseHandler handler) {
  if (!pollRunning()) return 0;
  auto browse = std::make_unique<Browse>(Browse{this, 0, &RunLoop::current(), std::move(handler)});
  avahi_threaded_poll_lock(poll_);
  BrowseId id = 0;
  if (AvahiClient* client = connectedClient()) {
    std::lock_guard<std::mutex> g(mutex_);
    id = browse->id = nextId_++;
    browse->browser = avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                withoutFinalDot(type).c_str(), nullptr,
                                                AvahiLookupFlags(0), onBrowseEvent, browse.get());
    if (browse->browser) {
      browses_[id] = std::move(browse);
    } else {
      logFormat("! DNS-SD browse could not start: %s", avahi_strerror(avahi_client_errno(client)));
      id = 0;
    }
  }
  avahi_threaded_poll_unlock(poll_);
  return id;
}

void AvahiDnsSd::stopBrowse(BrowseId id) {
  if (!poll_ || id == 0) return;
  avahi_threaded_poll_lock(poll_);
  {
    std::lock_guard<std::mutex> g(mutex_);
    auto it = browses_.find(id);
    if (it != browses_.end()) {
      if (it->second->browser) avahi_service_browser_free(it->second->browser);
      browses_.erase(it);
    }
  }
  avahi_threaded_poll_unlock(poll_);
}

void AvahiDnsSd::onBrowseEvent(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol,
                               AvahiBrowserEvent event, const char* name, const char* type,
                               const char* domain, AvahiLookupResultFlags, void* context) {
  auto* browse = static_cast<Browse*>(context);
  BrowseEvent e;
  if (event == AVAHI_BROWSER_FAILURE) {
    e.error = true;
  } else if (event == AVAHI_BROWSER_NEW || event == AVAHI_BROWSER_REMOVE) {
    e.service = std::make_shared<NetService>();
    e.service->name = optionalText(name);
    e.service->type = withFinalDot(type);
    e.service->domain = withFinalDot(domain);
    e.service->interfaceIndex = interface;
    e.service->protocol = protocol;
    e.flags = event == AVAHI_BROWSER_REMOVE ? kNetServiceFlagRemove : 0;
  } else {
    return;  // "all for now" and "cache exhausted" carry no service
  }
  AvahiDnsSd* owner = browse->owner;
  BrowseId id = browse->id;
  browse->loop->post([owner, id, e] { owner->deliverBrowse(id, e); });
}

void AvahiDnsSd::deliverBrowse(BrowseId id, const BrowseEvent& event) {
  BrowseHandler handler;
  {
    std::lock_guard<std::mutex> g(mutex_);
    auto it = browses_.find(id);
    if (it == browses_.end()) return;  // stopped meanwhile
    handler = it->second->handler;
  }
  handler(event);
}

bool AvahiDnsSd::startResolve(const NetServiceRef& service, ResolveHandler handler) {
  if (!service || !service->name || !service->type || !service->domain || !pollRunning()) {
    return false;
  }
  cancelResolve(service);
  avahi_threaded_poll_lock(poll_);
  bool started = false;
  if (AvahiClient* client = connectedClient()) {
    std::lock_guard<std::mutex> g(mutex_);
    auto resolve = std::make_unique<Resolve>(
        Resolve{this, nextId_++, &RunLoop::current(), service, std::move(handler)});
    resolve->resolver = avahi_service_resolver_new(
        client, service->interfaceIndex, service->protocol, service->name->c_str(),
        withoutFinalDot(*service->type).c_str(), withoutFinalDot(*service->domain).c_str(),
        AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0), onResolveEvent, resolve.get());
    if (resolve->resolver) {
      resolves_[service.get()] = std::move(resolve);
      started = true;
    } else {
      logFormat("! DNS-SD resolve could not start: %s", avahi_strerror(avahi_client_errno(client)));
    }
  }
  avahi_threaded_poll_unlock(poll_);
  return started;
}

void AvahiDnsSd::cancelResolve(const NetServiceRef& service) {
  if (!poll_ || !service) return;
  avahi_threaded_poll_lock(poll_);
  {
    std::lock_guard<std::mutex> g(mutex_);
    auto it = resolves_.find(service.get());
    if (it != resolves_.end()) {
      if (it->second->resolver) avahi_service_resolver_free(it->second->resolver);
      resolves_.erase(it);
    }
  }
  avahi_threaded_poll_unlock(poll_);
}

void AvahiDnsSd::onResolveEvent(AvahiServiceResolver* resolver, AvahiIfIndex interface,
                                AvahiProtocol, AvahiResolverEvent event, const char*, const char*,
                                const char*, const char*, const AvahiAddress* address,
                                uint16_t port, AvahiStringList* txt, AvahiLookupResultFlags,
                                void* context) {
  auto* resolve = static_cast<Resolve*>(context);
  bool error = event != AVAHI_RESOLVER_FOUND;
  Resolution result;
  if (!error) {
    result.txtData = serializeTXT(txt);
    if (auto a = socketAddress(address, port, interface)) result.addresses.push_back(*a);
  }
  // One completion per resolve: the resolver is done with its first answer.
  AvahiDnsSd* owner = resolve->owner;
  {
    std::lock_guard<std::mutex> g(owner->mutex_);
    avahi_service_resolver_free(resolver);
    resolve->resolver = nullptr;
  }
  const NetService* key = resolve->service.get();
  std::uint64_t token = resolve->token;
  resolve->loop->post([owner, key, token, error, result = std::move(result)]() mutable {
    owner->deliverResolve(key, token, error, std::move(result));
  });
}

void AvahiDnsSd::deliverResolve(const NetService* key, std::uint64_t token, bool error,
                                Resolution result) {
  std::unique_ptr<Resolve> resolve;
  {
    std::lock_guard<std::mutex> g(mutex_);
    auto it = resolves_.find(key);
    if (it == resolves_.end() || it->second->token != token) return;  // cancelled meanwhile
    resolve = std::move(it->second);
    resolves_.erase(it);
  }
  if (!error) {
    resolve->service->txtData = std::move(result.txtData);
    resolve->service->addresses = std::move(result.addresses);
  }
  resolve->handler(resolve->service, error);
}

}  // namespace vt::platform
