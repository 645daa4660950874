#include "platform/linux/nm_wifi.h"

#include <NetworkManager.h>
#include <arpa/inet.h>

#include <chrono>
#include <memory>

#include "foundation/clock.h"
#include "foundation/log.h"
#include "platform/linux/nm_security.h"

namespace vt::platform {
namespace {

using namespace std::chrono_literals;

constexpr Duration kPause = 100ms;       // between two looks at a scan or an activation
constexpr Duration kCallLimit = 25s;     // one request to NetworkManager
constexpr Duration kScanLimit = 15s;     // a scan's results
constexpr Duration kActivateLimit = 40s; // a connection coming up

// A result that the client's thread hands to a waiting caller. Shared, so that a result
// arriving after the caller gave up lands safely.
template <typename T>
struct Pending {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<T> value;

  // The value is set under the lock, and the notification follows after it is released. The waiter
  // may return in between, which is why the object is held by shared pointers on both sides.
  void finish(T v) {
    {
      std::lock_guard<std::mutex> g(mutex);
      value = std::move(v);
    }
    changed.notify_all();
  }
  // Returns nullopt when the limit passes first. The predicate also covers a result that arrived
  // before the wait began. Called on the client's thread, this would hold up the very loop that
  // has to deliver the result.
  std::optional<T> await(Duration limit) {
    std::unique_lock<std::mutex> lock(mutex);
    clock().waitUntil(changed, lock, clock().now() + limit, [&] { return value.has_value(); });
    return value;
  }
};

// glib's completion callbacks carry a std::function.
using Completion = std::function<void(GObject*, GAsyncResult*)>;

void onCompletion(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes back the ownership that completion gave away, so the function is freed after its single
  // call, even if it throws.
  std::unique_ptr<Completion> completion(static_cast<Completion*>(data));
  (*completion)(source, result);
}

// Moves the function to the heap because glib carries only a plain pointer; onCompletion must be
// the callback that receives it, since that is where it is deleted.
gpointer completion(Completion c) {
  return new Completion(std::move(c));
}

// Consumes the error: the text is copied before the error is freed, so callers must not use or
// free it afterwards. Null is accepted.
std::string failure(GError* error) {
  std::string message = error ? error->message : "unknown error";
  g_clear_error(&error);
  return message;
}

// The returned pointer is borrowed from the client's device list. Use it within the same closure
// and look it up again by name in the next one, since a device can disappear in between.
NMDeviceWifi* wifiDevice(NMClient* client, const std::string& name) {
  const GPtrArray* devices = nm_client_get_devices(client);
  for (guint i = 0; devices && i < devices->len; ++i) {
    auto* device = static_cast<NMDevice*>(g_ptr_array_index(devices, i));
    const char* iface = nm_device_get_iface(device);
    if (NM_IS_DEVICE_WIFI(device) && iface && name == iface) return NM_DEVICE_WIFI(device);
  }
  return nullptr;
}

std::vector<NMDeviceWifi*> wifiDevices(NMClient* client) {
  std::vector<NMDeviceWifi*> found;
  const GPtrArray* devices = nm_client_get_devices(client);
  for (guint i = 0; devices && i < devices->len; ++i) {
    auto* device = static_cast<NMDevice*>(g_ptr_array_index(devices, i));
    if (NM_IS_DEVICE_WIFI(device) && nm_device_get_iface(device)) found.push_back(NM_DEVICE_WIFI(device));
  }
  return found;
}

// Accepts null and passes it on, so callers can chain it with keyMgmtOf without checking for an
// inactive device first.
NMConnection* connectionOf(NMActiveConnection* active) {
  NMRemoteConnection* remote = active ? nm_active_connection_get_connection(active) : nullptr;
  return remote ? NM_CONNECTION(remote) : nullptr;
}

std::string keyMgmtOf(NMConnection* connection) {
  NMSettingWirelessSecurity* security =
      connection ? nm_connection_get_setting_wireless_security(connection) : nullptr;
  const char* keyMgmt = security ? nm_setting_wireless_security_get_key_mgmt(security) : nullptr;
  return keyMgmt ? keyMgmt : "";
}

Data ssidOf(NMAccessPoint* ap) {
  GBytes* bytes = nm_access_point_get_ssid(ap);
  // An access point that hides its name has no SSID here and gives empty data. The bytes are kept
  // raw, because an SSID need not be text.
  if (!bytes) return {};
  gsize size = 0;
  auto* data = static_cast<const std::uint8_t*>(g_bytes_get_data(bytes, &size));
  return Data(data, data + size);
}

// keyMgmt is empty for a scanned network. For the network in use it comes from the connection,
// which can tell apart cases that the flags alone leave open, such as dynamic WEP.
WiFiNetwork networkOf(NMAccessPoint* ap, const std::string& keyMgmt) {
  WiFiNetwork n;
  n.ssid = ssidOf(ap);
  const char* bssid = nm_access_point_get_bssid(ap);
  n.bssid = bssid ? bssid : "";
  n.security = nmSecurity(nm_access_point_get_flags(ap), nm_access_point_get_wpa_flags(ap),
                          nm_access_point_get_rsn_flags(ap), keyMgmt);
  n.wpaPairwiseCiphers = nmPairwiseCiphers(nm_access_point_get_wpa_flags(ap));
  return n;
}

// BSSIDs are hexadecimal text, so aa:bb and AA:BB must compare equal.
bool sameBSSID(const std::string& a, const std::string& b) {
  return g_ascii_strcasecmp(a.c_str(), b.c_str()) == 0;
}

NMAccessPoint* accessPoint(NMDeviceWifi* device, const WiFiNetwork& network) {
  const GPtrArray* aps = nm_device_wifi_get_access_points(device);
  for (guint i = 0; aps && i < aps->len; ++i) {
    auto* ap = static_cast<NMAccessPoint*>(g_ptr_array_index(aps, i));
    const char* bssid = nm_access_point_get_bssid(ap);
    // Both must match: one SSID is often served by several access points, and the BSSID picks the
    // one the caller saw.
    if (ssidOf(ap) == network.ssid && bssid && sameBSSID(bssid, network.bssid)) return ap;
  }
  return nullptr;
}

std::string methodName(const char* method) {
  // A missing method counts as automatic, so a device without a connection setting reports DHCP.
  // Names not listed below pass through unchanged.
  std::string m = method ? method : NM_SETTING_IP4_CONFIG_METHOD_AUTO;
  if (m == NM_SETTING_IP4_CONFIG_METHOD_AUTO) return "DHCP";
  if (m == NM_SETTING_IP4_CONFIG_METHOD_MANUAL) return "Manual";
  if (m == NM_SETTING_IP4_CONFIG_METHOD_SHARED) return "Shared";
  if (m == NM_SETTING_IP4_CONFIG_METHOD_LINK_LOCAL) return "LinkLocal";
  if (m == NM_SETTING_IP4_CONFIG_METHOD_DISABLED) return "Off";
  return m;
}

std::string maskOf(guint prefix) {
  // Prefix 24 shifts by 8 and gives 255.255.255.0. Prefix 0 is handled apart because shifting a
  // 32-bit value by 32 is undefined, and larger prefixes are capped at 32.
  std::uint32_t mask = prefix == 0 ? 0 : ~std::uint32_t(0) << (32 - std::min(prefix, 32u));
  in_addr a{htonl(mask)};
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

// Null and empty text both mean that nothing is set.
std::optional<std::string> optionalText(const char* text) {
  return text && *text ? std::optional<std::string>(text) : std::nullopt;
}

// The configured addresses: those in use on the device, else those the connection sets.
WiFiIPv4Config ipv4Of(NMDevice* device, NMConnection* connection) {
  NMSettingIPConfig* setting = connection ? nm_connection_get_setting_ip4_config(connection) : nullptr;
  WiFiIPv4Config c;
  // The method comes from the connection even when the address below comes from the device, since
  // the addresses in use don't say how they were obtained.
  c.method = methodName(setting ? nm_setting_ip_config_get_method(setting) : nullptr);
  NMIPConfig* inUse = nm_device_get_ip4_config(device);
  const GPtrArray* addresses = inUse ? nm_ip_config_get_addresses(inUse) : nullptr;
  NMIPAddress* first = addresses && addresses->len
                           ? static_cast<NMIPAddress*>(g_ptr_array_index(addresses, 0))
                           : nullptr;
  // Address and router are taken from the same source, so a live address is never paired with a
  // merely configured gateway. Only the first address is reported.
  if (first) {
    c.router = optionalText(nm_ip_config_get_gateway(inUse));
  } else if (setting && nm_setting_ip_config_get_num_addresses(setting) > 0) {
    first = nm_setting_ip_config_get_address(setting, 0);
    c.router = optionalText(nm_setting_ip_config_get_gateway(setting));
  }
  if (first) {
    c.address = optionalText(nm_ip_address_get_address(first));
    c.subnetMask = maskOf(nm_ip_address_get_prefix(first));
  }
  return c;
}

GVariant* scanOptions(const std::optional<Data>& ssid) {
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  // Naming an SSID makes the scan a directed one, which can also find a network that hides its
  // name. Without it the dictionary stays empty and the scan is general.
  if (ssid) {
    GVariantBuilder ssids;
    g_variant_builder_init(&ssids, G_VARIANT_TYPE("aay"));
    g_variant_builder_add_value(&ssids, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, ssid->data(),
                                                                  ssid->size(), 1));
    g_variant_builder_add(&options, "{sv}", "ssids", g_variant_builder_end(&ssids));
  }
  // The result is a floating reference that the request receiving it takes over, so callers pass
  // it straight on and do not release it.
  return g_variant_builder_end(&options);
}

// The connection a join adds: the network's name and the key management its access point
// offers, kept in memory only and never started on its own.
NMConnection* joinConnection(const std::string& interfaceName, NMAccessPoint* ap,
                             const std::string& key) {
  Data ssid = ssidOf(ap);
  WiFiSecurity security = nmSecurity(nm_access_point_get_flags(ap), nm_access_point_get_wpa_flags(ap),
                                     nm_access_point_get_rsn_flags(ap), "");
  const char* keyMgmt = nullptr;
  if (security == WiFiSecurity::WEP) {
    keyMgmt = "none";
  } else if (security != WiFiSecurity::None && security != WiFiSecurity::Other) {
    keyMgmt = "wpa-psk";
  } else if (security == WiFiSecurity::Other &&
             (nm_access_point_get_rsn_flags(ap) & NM_802_11_AP_SEC_KEY_MGMT_SAE)) {
    keyMgmt = "sae";
  } else if (security == WiFiSecurity::Other) {
    return nullptr;  // enterprise and the like need more than a key
  }

  NMConnection* connection = nm_simple_connection_new();
  NMSetting* general = nm_setting_connection_new();
  char* uuid = nm_utils_uuid_generate();
  // The id is text (UTF-8) whatever the name's bytes; the name itself goes as bytes below.
  char* name = nm_utils_ssid_to_utf8(ssid.data(), ssid.size());
  g_object_set(general, NM_SETTING_CONNECTION_ID, name, NM_SETTING_CONNECTION_UUID, uuid,
               NM_SETTING_CONNECTION_TYPE, NM_SETTING_WIRELESS_SETTING_NAME,
               NM_SETTING_CONNECTION_AUTOCONNECT, FALSE, NM_SETTING_CONNECTION_INTERFACE_NAME,
               interfaceName.c_str(), nullptr);
  g_free(uuid);
  g_free(name);
  nm_connection_add_setting(connection, general);

  NMSetting* wireless = nm_setting_wireless_new();
  GBytes* ssidBytes = g_bytes_new(ssid.data(), ssid.size());
  g_object_set(wireless, NM_SETTING_WIRELESS_SSID, ssidBytes, NM_SETTING_WIRELESS_MODE,
               NM_SETTING_WIRELESS_MODE_INFRA, nullptr);
  g_bytes_unref(ssidBytes);
  nm_connection_add_setting(connection, wireless);

  if (keyMgmt) {
    NMSetting* secured = nm_setting_wireless_security_new();
    g_object_set(secured, NM_SETTING_WIRELESS_SECURITY_KEY_MGMT, keyMgmt, nullptr);
    if (security == WiFiSecurity::WEP) {
      g_object_set(secured, NM_SETTING_WIRELESS_SECURITY_WEP_KEY_TYPE, NM_WEP_KEY_TYPE_KEY,
                   NM_SETTING_WIRELESS_SECURITY_WEP_KEY0, key.c_str(), nullptr);
    } else {
      g_object_set(secured, NM_SETTING_WIRELESS_SECURITY_PSK, key.c_str(), nullptr);
    }
    nm_connection_add_setting(connection, secured);
  }
  return connection;
}

// Deletes a connection (on the client's thread); done gets whether it is gone.
void deleteConnection(NMClient* client, const std::string& path, std::function<void(bool)> done) {
  NMRemoteConnection* connection = nm_client_get_connection_by_path(client, path.c_str());
  if (!connection) return done(true);  // gone already: a volatile one that ended
  nm_remote_connection_delete_async(
      connection, nullptr, onCompletion,
      completion([done = std::move(done)](GObject* source, GAsyncResult* result) {
        GError* error = nullptr;
        bool ok = nm_remote_connection_delete_finish(NM_REMOTE_CONNECTION(source), result, &error);
        if (!ok) g_clear_error(&error);
        done(ok);
      }));
}

// Finds an active connection again by its D-Bus path, the form in which it is passed between
// threads. Null means that the client no longer lists it.
NMActiveConnection* activeByPath(NMClient* client, const std::string& path) {
  const GPtrArray* actives = nm_client_get_active_connections(client);
  for (guint i = 0; actives && i < actives->len; ++i) {
    auto* active = static_cast<NMActiveConnection*>(g_ptr_array_index(actives, i));
    if (path == nm_object_get_path(NM_OBJECT(active))) return active;
  }
  return nullptr;
}

}  // namespace

// A join's request to NetworkManager, answered on the client's thread. A caller that stops
// waiting marks it given up, and an answer that comes after that deletes the connection it
// started, so that a late activation does not keep the computer on that network.
struct NMWiFi::JoinRequest {
  struct Added {
    std::string activePath;
    std::string connectionPath;
  };
  std::mutex mutex;
  std::condition_variable changed;
  bool answered = false;
  bool gaveUp = false;
  std::optional<Added> added;

  // Waits up to the limit for the answer; marks the request given up when none came.
  bool await(Duration limit) {
    std::unique_lock<std::mutex> lock(mutex);
    clock().waitUntil(changed, lock, clock().now() + limit, [&] { return answered; });
    if (!answered) gaveUp = true;
    return answered;
  }
};

NMWiFi::NMWiFi(std::optional<std::string> busAddress) : busAddress_(std::move(busAddress)) {}

NMWiFi::~NMWiFi() {
  // Without a first request there is no thread, loop or context to take down.
  if (!thread_.joinable()) return;
  // The quit is posted to the context, not called directly: the client's thread may have reported
  // ready without having entered the loop yet, and a quit before that point would be lost. Loop
  // and context are released only after the join, because the thread uses them to its end.
  g_main_context_invoke(
      context_, [](gpointer loop) { g_main_loop_quit(static_cast<GMainLoop*>(loop)); return G_SOURCE_REMOVE; },
      loop_);
  thread_.join();
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

bool NMWiFi::started() {
  std::lock_guard<std::mutex> g(startMutex_);
  // One attempt is made for the object's lifetime. After a failure client_ stays null, and later
  // calls return false at once without trying again.
  if (!startAttempted_) {
    startAttempted_ = true;
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    thread_ = std::thread([this] { threadBody(); });
    std::unique_lock<std::mutex> lock(readyMutex_);
    // Waits for ready_ and not for client_, because a null client is a valid outcome of the start.
    // The start mutex is held meanwhile, so other first callers wait here too.
    readyChanged_.wait(lock, [&] { return ready_; });
  }
  return client_ != nullptr;
}

void NMWiFi::threadBody() {
  // Must come before the client is created: glib delivers asynchronous results and signals to the
  // context that is the thread's default at that moment, and run posts its work to the same one.
  g_main_context_push_thread_default(context_);
  GError* error = nullptr;
  NMClient* client = nullptr;
  if (busAddress_) {
    // A connection opened by address needs both flags: one to authenticate as the client side, the
    // other to register with a message bus.
    auto flags = GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                      G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(busAddress_->c_str(), flags,
                                                                  nullptr, nullptr, &error);
    if (bus) {
      client = static_cast<NMClient*>(g_initable_new(NM_TYPE_CLIENT, nullptr, &error,
                                                     NM_CLIENT_DBUS_CONNECTION, bus, nullptr));
      // The client holds its own reference to the bus by now; if its creation failed, this closes
      // the matter.
      g_object_unref(bus);
    }
  } else {
    client = nm_client_new(nullptr, &error);
  }
  if (!client) logFormat("! NetworkManager is not available: %s", failure(error).c_str());
  {
    std::lock_guard<std::mutex> g(readyMutex_);
    // Published even when null, so that started wakes up in both cases. Without a client the loop
    // is never entered and the thread ends.
    client_ = client;
    ready_ = true;
  }
  readyChanged_.notify_all();
  if (client) {
    g_main_loop_run(loop_);
    // Released on the thread that created it, while its context is still the default.
    g_object_unref(client);
  }
  g_main_context_pop_thread_default(context_);
}

// Executes the work on the client's thread and returns after it has finished, or returns false
// without executing it when there is no client. Closures may therefore capture the caller's locals
// by reference. Completions of asynchronous calls started inside may run after the return and must
// capture shared objects by value.
bool NMWiFi::run(const std::function<void(NMClient*)>& work) {
  if (!started()) return false;
  auto done = std::make_shared<Pending<bool>>();
  {
    std::lock_guard<std::mutex> g(queueMutex_);
    queue_.push_back([&work, client = client_, done] {
      work(client);
      done->finish(true);
    });
  }
  g_main_context_invoke(
      context_,
      [](gpointer self) {
        static_cast<NMWiFi*>(self)->runQueued();
        return G_SOURCE_REMOVE;
      },
      this);
  // The client's thread never blocks, so the hand-off always completes.
  std::unique_lock<std::mutex> lock(done->mutex);
  done->changed.wait(lock, [&] { return done->value.has_value(); });
  return true;
}

void NMWiFi::runQueued() {
  // The queue is swapped out so that the work runs without the lock and other threads can go on
  // adding. One pass may take several entries; the passes scheduled for those then find the queue
  // empty, which is harmless.
  std::deque<std::function<void()>> work;
  {
    std::lock_guard<std::mutex> g(queueMutex_);
    work.swap(queue_);
  }
  for (const std::function<void()>& w : work) w();
}

// Repeats the check on the client's thread until it yields a value or the limit passes, sleeping
// on the caller's thread in between so the loop stays free to receive updates. The check runs
// before the deadline is tested, so a limit of zero still gives one look. Nullopt means time ran
// out or there is no client.
template <typename T>
std::optional<T> NMWiFi::poll(Duration limit,
                              const std::function<std::optional<T>(NMClient*)>& check) {
  TimePoint deadline = clock().now() + limit;
  for (;;) {
    std::optional<T> value;
    if (!run([&](NMClient* c) { value = check(c); })) return std::nullopt;
    if (value || clock().now() >= deadline) return value;
    clock().sleepFor(kPause);
  }
}

std::vector<WiFiInterface> NMWiFi::interfaces() {
  std::vector<WiFiInterface> found;
  run([&](NMClient* c) {
    for (NMDeviceWifi* device : wifiDevices(c)) {
      WiFiInterface i;
      i.name = nm_device_get_iface(NM_DEVICE(device));
      switch (nm_device_wifi_get_mode(device)) {
        case NM_802_11_MODE_INFRA: i.mode = WiFiInterfaceMode::Station; break;
        case NM_802_11_MODE_AP: i.mode = WiFiInterfaceMode::HostAP; break;
        case NM_802_11_MODE_ADHOC: i.mode = WiFiInterfaceMode::IBSS; break;
        default: i.mode = WiFiInterfaceMode::None; break;
      }
      NMActiveConnection* active = nm_device_get_active_connection(NM_DEVICE(device));
      // A connection that is still coming up does not count as an active link.
      i.linkActive =
          active && nm_active_connection_get_state(active) == NM_ACTIVE_CONNECTION_STATE_ACTIVATED;
      found.push_back(i);
    }
  });
  return found;
}

std::optional<std::string> NMWiFi::defaultInterface() {
  std::optional<std::string> name;
  run([&](NMClient* c) {
    // The primary connection is the one that carries the default route. If it is wired or absent,
    // the first Wi-Fi device is taken instead; without one the result is nullopt.
    if (NMActiveConnection* primary = nm_client_get_primary_connection(c)) {
      const GPtrArray* devices = nm_active_connection_get_devices(primary);
      for (guint i = 0; devices && i < devices->len && !name; ++i) {
        auto* device = static_cast<NMDevice*>(g_ptr_array_index(devices, i));
        if (NM_IS_DEVICE_WIFI(device)) name = optionalText(nm_device_get_iface(device));
      }
    }
    std::vector<NMDeviceWifi*> devices = wifiDevices(c);
    if (!name && !devices.empty()) name = nm_device_get_iface(NM_DEVICE(devices.front()));
  });
  return name;
}

std::vector<WiFiService> NMWiFi::services() {
  std::vector<WiFiService> found;
  run([&](NMClient* c) {
    // Devices of the primary connection go first and the others follow in the client's order, each
    // added once, so the first service found is the preferred one.
    std::vector<NMDeviceWifi*> order;
    if (NMActiveConnection* primary = nm_client_get_primary_connection(c)) {
      const GPtrArray* devices = nm_active_connection_get_devices(primary);
      for (guint i = 0; devices && i < devices->len; ++i) {
        auto* device = static_cast<NMDevice*>(g_ptr_array_index(devices, i));
        if (NM_IS_DEVICE_WIFI(device)) order.push_back(NM_DEVICE_WIFI(device));
      }
    }
    for (NMDeviceWifi* device : wifiDevices(c))
      if (std::find(order.begin(), order.end(), device) == order.end()) order.push_back(device);
    for (NMDeviceWifi* device : order) {
      NMActiveConnection* active = nm_device_get_active_connection(NM_DEVICE(device));
      const char* uuid = active ? nm_active_connection_get_uuid(active) : nullptr;
      // A service stands for an active connection, so an idle device contributes none.
      if (!uuid) continue;
      const char* id = nm_active_connection_get_id(active);
      found.push_back(WiFiService{uuid, id ? id : "", nm_device_get_iface(NM_DEVICE(device)),
                                  ipv4Of(NM_DEVICE(device), connectionOf(active))});
    }
  });
  return found;
}

std::optional<WiFiNetwork> NMWiFi::currentNetwork(const std::string& interfaceName) {
  std::optional<WiFiNetwork> network;
  run([&](NMClient* c) {
    NMDeviceWifi* device = wifiDevice(c, interfaceName);
    // Each step passes null on to the next, so an unknown interface, an idle device and a missing
    // access point all end in nullopt.
    NMActiveConnection* active = device ? nm_device_get_active_connection(NM_DEVICE(device)) : nullptr;
    NMAccessPoint* ap = active ? nm_device_wifi_get_active_access_point(device) : nullptr;
    if (ap) network = networkOf(ap, keyMgmtOf(connectionOf(active)));
  });
  return network;
}

std::optional<std::string> NMWiFi::storedKey(const std::string& interfaceName) {
  auto key = std::make_shared<Pending<std::optional<std::string>>>();
  run([&](NMClient* c) {
    NMDeviceWifi* device = wifiDevice(c, interfaceName);
    NMActiveConnection* active = device ? nm_device_get_active_connection(NM_DEVICE(device)) : nullptr;
    NMConnection* connection = connectionOf(active);
    if (!connection) return key->finish(std::nullopt);
    NMSettingWirelessSecurity* security = nm_connection_get_setting_wireless_security(connection);
    if (!security) return key->finish(std::string());  // an open network has an empty key
    std::string keyMgmt = keyMgmtOf(connection);
    // A WEP passphrase is hashed into the key by NetworkManager: as it stands, it is no key a
    // machine can use.
    if (keyMgmt == "none" &&
        nm_setting_wireless_security_get_wep_key_type(security) == NM_WEP_KEY_TYPE_PASSPHRASE)
      return key->finish(std::nullopt);
    std::string name = keyMgmt == "none"
                           ? "wep-key" + std::to_string(nm_setting_wireless_security_get_wep_tx_keyidx(security))
                           : "psk";
    nm_remote_connection_get_secrets_async(
        NM_REMOTE_CONNECTION(connection), NM_SETTING_WIRELESS_SECURITY_SETTING_NAME, nullptr,
        onCompletion, completion([key, name](GObject* source, GAsyncResult* result) {
          GError* error = nullptr;
          GVariant* secrets = nm_remote_connection_get_secrets_finish(NM_REMOTE_CONNECTION(source),
                                                                      result, &error);
          if (!secrets) {
            logFormat("! Wi-Fi key is not available: %s", failure(error).c_str());
            return key->finish(std::nullopt);
          }
          std::optional<std::string> value;
          GVariant* setting = g_variant_lookup_value(
              secrets, NM_SETTING_WIRELESS_SECURITY_SETTING_NAME, G_VARIANT_TYPE_VARDICT);
          const char* text = nullptr;
          if (setting && g_variant_lookup(setting, name.c_str(), "&s", &text)) value = text;
          if (setting) g_variant_unref(setting);
          g_variant_unref(secrets);
          key->finish(value);
        }));
  });
  return key->await(kCallLimit).value_or(std::nullopt);
}

std::optional<std::vector<WiFiNetwork>> NMWiFi::scan(const std::string& interfaceName,
                                                     const std::optional<Data>& ssid) {
  bool known = false;
  gint64 lastScan = -1;
  auto requested = std::make_shared<Pending<bool>>();
  run([&](NMClient* c) {
    NMDeviceWifi* device = wifiDevice(c, interfaceName);
    if (!device) return;
    known = true;
    // Read before the request is made; the scan is recognised as finished when this time stamp
    // changes.
    lastScan = nm_device_wifi_get_last_scan(device);
    nm_device_wifi_request_scan_options_async(
        device, scanOptions(ssid), nullptr, onCompletion,
        completion([requested](GObject* source, GAsyncResult* result) {
          GError* error = nullptr;
          bool ok = nm_device_wifi_request_scan_finish(NM_DEVICE_WIFI(source), result, &error);
          // A refused request (a scan already running, or one just made) leaves the
          // networks NetworkManager knows, which are recent.
          if (!ok) g_clear_error(&error);
          requested->finish(ok);
        }));
  });
  // An unknown interface gives nullopt, which differs from an empty list, meaning that no network
  // was found.
  if (!known) return std::nullopt;
  // The answer only says that the scan was accepted, and its results come later. A refusal or no
  // answer within the limit means there is nothing new to wait for.
  bool waitForResults = requested->await(kCallLimit).value_or(false);
  std::function<std::optional<std::vector<WiFiNetwork>>(NMClient*)> results =
      [&](NMClient* c) -> std::optional<std::vector<WiFiNetwork>> {
    NMDeviceWifi* device = wifiDevice(c, interfaceName);
    // The device vanished after the request. An empty list ends the polling, where nullopt would
    // continue it until the limit.
    if (!device) return std::vector<WiFiNetwork>();
    if (waitForResults && nm_device_wifi_get_last_scan(device) == lastScan) return std::nullopt;
    std::vector<WiFiNetwork> seen;
    const GPtrArray* aps = nm_device_wifi_get_access_points(device);
    for (guint i = 0; aps && i < aps->len; ++i) {
      auto* ap = static_cast<NMAccessPoint*>(g_ptr_array_index(aps, i));
      // A directed scan still leaves other networks in the device's list, so they are filtered out
      // here.
      if (!ssid || ssidOf(ap) == *ssid) seen.push_back(networkOf(ap, ""));
    }
    return seen;
  };
  if (std::optional<std::vector<WiFiNetwork>> seen = poll(kScanLimit, results)) return seen;
  // The closure holds this variable by reference, so clearing it switches off the time stamp test,
  // and the single look below returns the list as it stands.
  waitForResults = false;  // no fresh results in time: what is known
  return poll(Duration(0), results);
}

bool NMWiFi::join(const std::string& interfaceName, const WiFiNetwork& network,
                  const std::string& key) {
  auto request = std::make_shared<JoinRequest>();
  bool alreadyOn = false;
  bool asked = false;
  std::string previous;
  run([&](NMClient* c) {
    NMDeviceWifi* device = wifiDevice(c, interfaceName);
    NMAccessPoint* ap = device ? accessPoint(device, network) : nullptr;
    if (!ap) return;
    NMActiveConnection* active = nm_device_get_active_connection(NM_DEVICE(device));
    NMAccessPoint* currentAP = active ? nm_device_wifi_get_active_access_point(device) : nullptr;
    if (currentAP && ssidOf(currentAP) == network.ssid &&
        nm_active_connection_get_state(active) == NM_ACTIVE_CONNECTION_STATE_ACTIVATED) {
      alreadyOn = true;
      return;
    }
    if (NMConnection* connection = connectionOf(active)) previous = nm_connection_get_path(connection);
    NMConnection* connection = joinConnection(interfaceName, ap, key);
    if (!connection) return;
    asked = true;
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "persist", g_variant_new_string("volatile"));
    nm_client_add_and_activate_connection2(
        c, connection, NM_DEVICE(device), nm_object_get_path(NM_OBJECT(ap)),
        g_variant_builder_end(&options), nullptr, onCompletion,
        completion([request](GObject* source, GAsyncResult* result) {
          GError* error = nullptr;
          NMActiveConnection* active = nm_client_add_and_activate_connection2_finish(
              NM_CLIENT(source), result, nullptr, &error);
          std::optional<JoinRequest::Added> made;
          if (active) {
            NMConnection* connection = connectionOf(active);
            made = JoinRequest::Added{nm_object_get_path(NM_OBJECT(active)),
                                      connection ? nm_connection_get_path(connection) : ""};
            g_object_unref(active);
          } else {
            logFormat("! Wi-Fi join could not start: %s", failure(error).c_str());
          }
          bool late = false;
          {
            std::lock_guard<std::mutex> g(request->mutex);
            late = request->gaveUp;
            request->answered = true;
            request->added = made;
          }
          request->changed.notify_all();
          if (late && made) {
            logLine("! Wi-Fi join answered after it was given up: its connection is removed");
            deleteConnection(NM_CLIENT(source), made->connectionPath, [](bool) {});
          }
        }));
    g_object_unref(connection);
  });
  if (alreadyOn) return true;
  if (!asked) return false;
  bool answered = request->await(kCallLimit);
  std::optional<JoinRequest::Added> made;
  {
    std::lock_guard<std::mutex> g(request->mutex);
    made = request->added;
  }
  if (answered && !made) return false;  // refused: nothing changed
  {
    std::lock_guard<std::mutex> g(joinedMutex_);
    // The connection active before the first join of a run is the one leaving brings back.
    auto [it, fresh] = joined_.try_emplace(interfaceName, Joined{"", previous, {}});
    if (!answered) {
      // It may still start: leaving waits for its answer, which removes what it started.
      it->second.late.push_back(request);
      return false;
    }
    if (!fresh && !it->second.addedPath.empty()) removeConnection(it->second.addedPath);
    it->second.addedPath = made->connectionPath;
  }
  if (awaitActivation(made->activePath)) return true;
  std::lock_guard<std::mutex> g(joinedMutex_);
  removeConnection(made->connectionPath);
  joined_[interfaceName].addedPath.clear();
  return false;
}

bool NMWiFi::awaitActivation(const std::string& activePath) {
  // Three outcomes: true and false end the polling, nullopt keeps it going while the state is
  // still changing. The connection is looked up anew each time, because one that failed may
  // already be gone from the client, which counts as failure.
  std::function<std::optional<bool>(NMClient*)> outcome = [&](NMClient* c) -> std::optional<bool> {
    NMActiveConnection* active = activeByPath(c, activePath);
    if (!active) return false;
    NMActiveConnectionState state = nm_active_connection_get_state(active);
    if (state == NM_ACTIVE_CONNECTION_STATE_ACTIVATED) return true;
    if (state == NM_ACTIVE_CONNECTION_STATE_DEACTIVATED) return false;
    return std::nullopt;
  };
  return poll(kActivateLimit, outcome).value_or(false);
}

void NMWiFi::removeConnection(const std::string& path) {
  if (path.empty()) return;
  auto removed = std::make_shared<Pending<bool>>();
  run([&](NMClient* c) { deleteConnection(c, path, [removed](bool ok) { removed->finish(ok); }); });
  removed->await(kCallLimit);
}

bool NMWiFi::leave(const std::string& interfaceName) {
  Joined joined;
  {
    std::lock_guard<std::mutex> g(joinedMutex_);
    auto it = joined_.find(interfaceName);
    if (it == joined_.end()) return false;
    joined = it->second;
    joined_.erase(it);
  }
  // A join given up may still be answered; its answer removes what it started, before the
  // connection from before is asked for again.
  for (const std::shared_ptr<JoinRequest>& late : joined.late) late->await(kCallLimit);
  removeConnection(joined.addedPath);
  if (joined.previousPath.empty()) return true;
  auto activated = std::make_shared<Pending<std::optional<std::string>>>();
  run([&](NMClient* c) {
    NMDeviceWifi* device = wifiDevice(c, interfaceName);
    NMRemoteConnection* previous = nm_client_get_connection_by_path(c, joined.previousPath.c_str());
    if (!device || !previous) return activated->finish(std::nullopt);
    nm_client_activate_connection_async(
        c, NM_CONNECTION(previous), NM_DEVICE(device), nullptr, nullptr, onCompletion,
        completion([activated](GObject* source, GAsyncResult* result) {
          GError* error = nullptr;
          NMActiveConnection* active =
              nm_client_activate_connection_finish(NM_CLIENT(source), result, &error);
          if (!active) {
            logFormat("! Wi-Fi connection could not be restored: %s", failure(error).c_str());
            return activated->finish(std::nullopt);
          }
          activated->finish(std::string(nm_object_get_path(NM_OBJECT(active))));
          g_object_unref(active);
        }));
  });
  std::optional<std::string> activePath = activated->await(kCallLimit).value_or(std::nullopt);
  if (!activePath) return false;
  return awaitActivation(*activePath);
}

// Starts a scan directed at the SSID and returns once the request is handed over. The completion
// captures nothing of the caller, since it runs later, and only collects the result to free a
// possible error.
void NMWiFi::requestJoin(const std::string& interfaceName, const Data& ssid, const std::string&) {
  run([&](NMClient* c) {
    NMDeviceWifi* device = wifiDevice(c, interfaceName);
    if (!device) return;
    nm_device_wifi_request_scan_options_async(
        device, scanOptions(ssid), nullptr, onCompletion,
        completion([](GObject* source, GAsyncResult* result) {
          GError* error = nullptr;
          if (!nm_device_wifi_request_scan_finish(NM_DEVICE_WIFI(source), result, &error))
            g_clear_error(&error);
        }));
  });
}

}  // namespace vt::platform
