#pragma once
// For tests of the NetworkManager backend: python3-dbusmock's NetworkManager template on a
// private system bus, started by the test, with what the template lacks added through
// dbusmock's own calls: the flags of an access point, the active access point, the last scan
// time that a scan request moves on, connections whose secrets come from GetSecrets, IPv4
// configurations, the primary connection, and joins (AddAndActivateConnection2) that succeed
// only with the access point's key.

#include <sys/types.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/test_folder.h"
#include "platform/private_system_bus.h"

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GVariant GVariant;

namespace vt::platform {

struct NMStandInConnection {
  std::string id;
  std::string ssid;
  std::string keyMgmt;  // empty for an open network
  std::map<std::string, std::string> secrets;  // what GetSecrets gives ("psk", "wep-key0")
  std::string ipv4Method = "auto";
  int wepTxKeyIndex = 0;
  int wepKeyType = 0;  // wep-key-type: 0 unknown, 1 the key itself, 2 a passphrase
};

class NMStandIn {
 public:
  NMStandIn();  // starts the bus and the stand-in; error() says what failed
  ~NMStandIn();
  NMStandIn(const NMStandIn&) = delete;
  NMStandIn& operator=(const NMStandIn&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& busAddress() const { return bus_->address(); }

  // A Wi-Fi device (mode 2 infrastructure, 1 ad hoc, 3 access point); returns its path.
  std::string addWiFiDevice(const std::string& interfaceName, int mode = 2);
  std::string addAccessPoint(const std::string& device, const std::string& ssid,
                             const std::string& bssid, unsigned flags, unsigned wpaFlags,
                             unsigned rsnFlags);
  // A saved connection; returns its path.
  std::string addConnection(const NMStandInConnection& connection);
  // The connection active on the device through that access point (state 2 activated).
  std::string activate(const std::string& device, const std::string& connection,
                       const std::string& accessPoint, unsigned state = 2);
  void setIPv4(const std::string& device, const std::string& address, unsigned prefix,
               const std::string& gateway);
  void setPrimaryConnection(const std::string& active);
  // Joins succeed with these keys by access point path (an open one takes ""), fail otherwise.
  void acceptJoins(const std::map<std::string, std::string>& keys);

  // Stops the stand-in from answering (its process is stopped) until resumed: requests wait on
  // the bus, as with a NetworkManager that waits for the user's authorisation.
  void pause();
  void resume();

  // The saved connections' paths.
  std::vector<std::string> connections();
  // The path of the saved connection active on the device, empty when none is.
  std::string activeConnectionOf(const std::string& device);
  // The names that scan requests to the device were directed at, in order.
  std::vector<std::string> directedScans(const std::string& device);

 private:
  // Calls a method; the reply, or none with error_ set.
  GVariant* call(const std::string& path, const std::string& interface, const std::string& method,
                 const std::string& parameters);
  std::string callForPath(const std::string& path, const std::string& interface,
                          const std::string& method, const std::string& parameters);
  GVariant* property(const std::string& path, const std::string& interface, const std::string& name);

  TestFolder folder_;
  std::string error_;
  std::unique_ptr<PrivateSystemBus> bus_;
  std::optional<pid_t> mock_;
  GDBusConnection* connection_ = nullptr;
  int objects_ = 0;
};

}  // namespace vt::platform
