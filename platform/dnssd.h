#pragma once
// DNS service discovery as the device search sees it: browse a service type in the default
// domains, resolve a found service to its addresses and TXT record, cancel either. Every event
// arrives on the run loop of the thread that started the browse or the resolve.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vt::platform {

// A socket address of a resolved service.
struct SocketAddress {
  int family = 0;                     // AF_INET, AF_INET6 or another family
  std::vector<std::uint8_t> address;  // the address bytes in network order (4 or 16 for IP)
  std::uint16_t port = 0;
  std::uint32_t scopeId = 0;  // the interface of a link-local IPv6 address, else 0
};

// One announcement of a service instance. Each announcement (per interface and protocol) is a
// service object of its own; resolving fills in its TXT record and addresses.
class NetService : public std::enable_shared_from_this<NetService> {
 public:
  std::optional<std::string> name;
  std::optional<std::string> type;    // "_pdl-datastream._tcp."
  std::optional<std::string> domain;  // "local."
  // The raw TXT record (length-prefixed strings); absent until resolved or when there is none.
  std::optional<std::vector<std::uint8_t>> txtData;
  std::vector<SocketAddress> addresses;
  // Where the announcement was seen, as the backend numbers them; -1 when unknown.
  int interfaceIndex = -1;
  int protocol = -1;
};
using NetServiceRef = std::shared_ptr<NetService>;

// The flag of a browse event that marks the loss of a service.
constexpr std::uint32_t kNetServiceFlagRemove = 8;

struct BrowseEvent {
  NetServiceRef service;
  std::uint32_t flags = 0;
  bool error = false;  // the browse reported a failure; service is then empty
};

class DnsSd {
 public:
  using BrowseId = std::uint64_t;
  using BrowseHandler = std::function<void(const BrowseEvent&)>;
  // One completion per resolve: error false means the service now holds its TXT and addresses.
  using ResolveHandler = std::function<void(const NetServiceRef& service, bool error)>;

  virtual ~DnsSd() = default;
  // Browses type in the default domains. Returns 0 when the browse cannot start.
  virtual BrowseId startBrowse(const std::string& type, BrowseHandler handler) = 0;
  // After this returns, the browse delivers no further events.
  virtual void stopBrowse(BrowseId browse) = 0;
  // Resolves the service with no time limit; false when the resolve cannot start.
  virtual bool startResolve(const NetServiceRef& service, ResolveHandler handler) = 0;
  // After this returns, the service's resolve (if any) delivers no further events.
  virtual void cancelResolve(const NetServiceRef& service) = 0;
};

// The backend in force for the process (the Avahi one unless another was installed).
DnsSd& dnssd();
// Installs a backend (nullptr restores the Avahi one); returns the one it replaces.
DnsSd* setDnsSd(DnsSd* backend);

}  // namespace vt::platform
