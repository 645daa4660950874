#include "platform/nm_stand_in.h"

#include <gio/gio.h>
#include <signal.h>

#include <cstdio>

#include "foundation/process.h"

namespace vt::platform {
namespace {

const char kMock[] = "org.freedesktop.DBus.Mock";
// The template's own adding methods are called on this object; changes to a single device,
// connection or the manager are sent to that object's path.
const char kMain[] = "/org/freedesktop";
const char kManager[] = "/org/freedesktop/NetworkManager";
const char kManagerInterface[] = "org.freedesktop.NetworkManager";
const char kSettings[] = "/org/freedesktop/NetworkManager/Settings";
const char kSettingsInterface[] = "org.freedesktop.NetworkManager.Settings";
const char kDevice[] = "org.freedesktop.NetworkManager.Device";
const char kWireless[] = "org.freedesktop.NetworkManager.Device.Wireless";
const char kAccessPoint[] = "org.freedesktop.NetworkManager.AccessPoint";
const char kActive[] = "org.freedesktop.NetworkManager.Connection.Active";
const char kConnection[] = "org.freedesktop.NetworkManager.Settings.Connection";

// A quoted text in GVariant's text form and in Python's (the same rules for plain texts).
std::string literal(const std::string& text) {
  // Quotes and backslashes get a backslash, so it's becomes 'it\'s'. Python source built with
  // literal() is passed through it again as a D-Bus argument: the parser strips the outer layer
  // and Python sees the inner one.
  std::string q = "'";
  for (char c : text) {
    if (c == '\'' || c == '\\') q += '\\';
    q += c;
  }
  return q + "'";
}

std::string byteArray(const std::string& bytes) {
  // An empty list gives the parser no element to infer a type from, so the type is spelled out.
  if (bytes.empty()) return "@ay []";
  std::string list = "[";
  // Unsigned, so bytes from 0x80 up are not sign-extended when formatted. The first element
  // carries the type for the whole array: "ab" becomes [byte 0x61, 0x62].
  for (unsigned char c : bytes) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02x", c);
    list += (list.size() > 1 ? ", " : "byte ") + std::string(hex);
  }
  return list + "]";
}

std::string pythonDict(const std::map<std::string, std::string>& entries) {
  std::string d = "{";
  // Python accepts the trailing comma, so one entry gives {'psk': 'x', } and an empty map gives
  // {}.
  for (const auto& [k, v] : entries) d += literal(k) + ": " + literal(v) + ", ";
  return d + "}";
}

}  // namespace

NMStandIn::NMStandIn() {
  bus_ = std::make_unique<PrivateSystemBus>(folder_.root());
  if (!bus_->ok()) {
    error_ = bus_->error();
    return;
  }
  GError* e = nullptr;
  // Connecting by address needs the message bus flag: with it GLib performs the Hello exchange
  // that a bus requires before other calls.
  connection_ = g_dbus_connection_new_for_address_sync(
      bus_->address().c_str(),
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &e);
  if (!connection_) {
    error_ = e->message;
    g_error_free(e);
    return;
  }
  // Debian's dbusmock is a module of the system's Python.
  mock_ = startProcess("/usr/bin/python3",
                       {"-m", "dbusmock", "--system", "--template", "networkmanager", "-l",
                        folder_.path("calls.log")});
  // A started process is not yet a usable service. The check asks the bus itself whether the
  // NetworkManager name has an owner, and a missing reply counts as not yet.
  bool running = mock_ && waitForTestPeer([&] {
                   GVariant* reply = g_dbus_connection_call_sync(
                       connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                       "org.freedesktop.DBus", "NameHasOwner",
                       g_variant_new("(s)", kManagerInterface), G_VARIANT_TYPE("(b)"),
                       G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
                   gboolean owned = FALSE;
                   if (reply) {
                     g_variant_get(reply, "(b)", &owned);
                     g_variant_unref(reply);
                   }
                   return owned == TRUE;
                 });
  if (!running) error_ = "the NetworkManager stand-in (python3-dbusmock) did not start";
}

NMStandIn::~NMStandIn() {
  if (connection_) g_object_unref(connection_);
  if (mock_) {
    kill(*mock_, SIGTERM);
    kill(*mock_, SIGCONT);  // a paused stand-in ends too
    waitProcess(*mock_);
  }
  bus_.reset();
}

GVariant* NMStandIn::call(const std::string& path, const std::string& interface,
                          const std::string& method, const std::string& parameters) {
  if (!connection_) return nullptr;
  GError* e = nullptr;
  // No expected type is given, so the text must carry its own wherever the default would be wrong,
  // as in uint32 2 or objectpath '/'. Text that does not parse ends in the same error path as a
  // failed call.
  GVariant* arguments = g_variant_parse(nullptr, parameters.c_str(), nullptr, nullptr, &e);
  GVariant* reply = arguments ? g_dbus_connection_call_sync(
                                    connection_, kManagerInterface, path.c_str(),
                                    interface.c_str(), method.c_str(), arguments, nullptr,
                                    G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &e)
                              : nullptr;
  if (!reply) {
    // A later success does not clear this, so ok() stays false after one failed call.
    error_ = method + ": " + (e ? e->message : "no reply");
    if (e) g_error_free(e);
  }
  return reply;
}

std::string NMStandIn::callForPath(const std::string& path, const std::string& interface,
                                   const std::string& method, const std::string& parameters) {
  GVariant* reply = call(path, interface, method, parameters);
  if (!reply) return "";
  std::string result;
  // The method called must return at least one value. A first value that is neither a string nor
  // an object path yields an empty result, the same as a failed call.
  GVariant* first = g_variant_get_child_value(reply, 0);
  if (g_variant_is_of_type(first, G_VARIANT_TYPE_STRING) ||
      g_variant_is_of_type(first, G_VARIANT_TYPE_OBJECT_PATH))
    result = g_variant_get_string(first, nullptr);
  g_variant_unref(first);
  g_variant_unref(reply);
  return result;
}

GVariant* NMStandIn::property(const std::string& path, const std::string& interface,
                              const std::string& name) {
  GVariant* reply = call(path, "org.freedesktop.DBus.Properties", "Get",
                         "(" + literal(interface) + ", " + literal(name) + ")");
  if (!reply) return nullptr;
  GVariant* value = nullptr;
  // Get wraps the value in a variant. This unwraps it into a reference of its own, which outlives
  // the reply and which the caller releases.
  g_variant_get(reply, "(v)", &value);
  g_variant_unref(reply);
  return value;
}

std::string NMStandIn::addWiFiDevice(const std::string& interfaceName, int mode) {
  std::string device = callForPath(kMain, kMock, "AddWiFiDevice",
                                   "(" + literal(interfaceName) + ", " + literal(interfaceName) +
                                       ", int32 30)");
  if (device.empty()) return device;
  // The path '/' stands for no access point. The property is created here so that activate() and
  // the join scripts can later change it with Set.
  call(device, kMock, "AddProperty", "(" + literal(kWireless) + ", 'ActiveAccessPoint', <objectpath '/'>)");
  call(device, kMock, "AddProperty", "(" + literal(kWireless) + ", 'LastScan', <int64 1000>)");
  call(device, "org.freedesktop.DBus.Properties", "Set",
       "(" + literal(kWireless) + ", 'Mode', <uint32 " + std::to_string(mode) + ">)");
  // A scan request moves the last scan time on, as NetworkManager does when results come.
  std::string code = "iface = " + literal(kWireless) +
                     "\nself.Set(iface, 'LastScan', dbus.Int64(self.Get(iface, 'LastScan') + 1000))";
  // The script runs inside the mock with the device as self. LastScan starts at 1000, so it reads
  // 2000 after one request and 3000 after two.
  call(device, kMock, "AddMethod", "('', 'RequestScan', 'a{sv}', '', " + literal(code) + ")");
  return device;
}

std::string NMStandIn::addAccessPoint(const std::string& device, const std::string& ssid,
                                      const std::string& bssid, unsigned flags, unsigned wpaFlags,
                                      unsigned rsnFlags) {
  // The template takes the name as text; the name's bytes (UTF-8 or not) are set after.
  std::string ap = callForPath(kMain, kMock, "AddAccessPoint",
                               "(" + literal(device) + ", 'ap" + std::to_string(++objects_) +
                                   "', 'ap', " + literal(bssid) +
                                   ", uint32 2, uint32 2437, uint32 54000, byte 80, uint32 0)");
  call(ap, "org.freedesktop.DBus.Properties", "Set",
       "(" + literal(kAccessPoint) + ", 'Ssid', <" + byteArray(ssid) + ">)");
  for (auto [name, value] : {std::pair{"Flags", flags}, {"WpaFlags", wpaFlags}, {"RsnFlags", rsnFlags}})
    call(ap, "org.freedesktop.DBus.Properties", "Set",
         "(" + literal(kAccessPoint) + ", " + literal(name) + ", <uint32 " + std::to_string(value) + ">)");
  return ap;
}

std::string NMStandIn::addConnection(const NMStandInConnection& c) {
  std::string settings =
      "{'connection': {'id': <" + literal(c.id) + ">, 'type': <'802-11-wireless'>, 'uuid': <" +
      literal("c0ffee00-0000-4000-8000-" + std::to_string(100000000000 + ++objects_)) +
      ">, 'autoconnect': <false>}, '802-11-wireless': {'ssid': <" + byteArray(c.ssid) +
      ">, 'mode': <'infrastructure'>}, 'ipv4': {'method': <" + literal(c.ipv4Method) + ">";
  if (c.ipv4Method == "manual")
    settings += ", 'address-data': <[{'address': <'192.168.5.20'>, 'prefix': <uint32 24>}]>, "
                "'gateway': <'192.168.5.1'>";
  settings += "}";
  if (!c.keyMgmt.empty())
    settings += ", '802-11-wireless-security': {'key-mgmt': <" + literal(c.keyMgmt) +
                ">, 'wep-tx-keyidx': <uint32 " + std::to_string(c.wepTxKeyIndex) +
                ">, 'wep-key-type': <uint32 " + std::to_string(c.wepKeyType) + ">}";
  settings += "}";
  std::string path = callForPath(kSettings, kSettingsInterface, "AddConnection", "(" + settings + ",)");
  if (path.empty()) return path;
  // NetworkManager hands secrets out only through GetSecrets, never with the settings.
  std::string code = "ret = {args[0]: dbus.Dictionary(" + pythonDict(c.secrets) +
                     ", signature='sv')} if args[0] == '802-11-wireless-security' else {}";
  call(path, kMock, "AddMethod",
       "(" + literal(kConnection) + ", 'GetSecrets', 's', 'a{sa{sv}}', " + literal(code) + ")");
  return path;
}

std::string NMStandIn::activate(const std::string& device, const std::string& connection,
                                const std::string& accessPoint, unsigned state) {
  std::string active = callForPath(kMain, kMock, "AddActiveConnection",
                                   "([" + literal(device) + "], " + literal(connection) + ", " +
                                       literal(accessPoint) + ", 'user" + std::to_string(++objects_) +
                                       "', uint32 " + std::to_string(state) + ")");
  // The activation and the device's current access point are separate state in the mock, so both
  // are set to agree.
  call(device, "org.freedesktop.DBus.Properties", "Set",
       "(" + literal(kWireless) + ", 'ActiveAccessPoint', <objectpath " + literal(accessPoint) + ">)");
  return active;
}

void NMStandIn::setIPv4(const std::string& device, const std::string& address, unsigned prefix,
                        const std::string& gateway) {
  std::string path = "/org/freedesktop/NetworkManager/IP4Config/" + std::to_string(++objects_);
  // The configuration object is made before the device points to it. The empty method list needs
  // its type written out, since it has no elements.
  call(kMain, kMock, "AddObject",
       "(" + literal(path) + ", 'org.freedesktop.NetworkManager.IP4Config', {'AddressData': <[{'address': <" +
           literal(address) + ">, 'prefix': <uint32 " + std::to_string(prefix) + ">}]>, 'Gateway': <" +
           literal(gateway) + ">}, @a(ssss) [])");
  call(device, kMock, "AddProperty",
       "(" + literal(kDevice) + ", 'Ip4Config', <objectpath " + literal(path) + ">)");
}

void NMStandIn::setPrimaryConnection(const std::string& active) {
  call(kManager, kMock, "AddProperty",
       "(" + literal(kManagerInterface) + ", 'PrimaryConnection', <objectpath " + literal(active) + ">)");
}

void NMStandIn::acceptJoins(const std::map<std::string, std::string>& keys) {
  // args holds the settings, device path and access point path. The key given is psk, else
  // wep-key0, else an empty text. With "secret" listed for an access point, a join with "secret"
  // gets state 2 and the device; "wrong" gets state 4 and no device. An access point absent from
  // keys fails even without a key, since None differs from ''. The connection is saved in both
  // cases.
  std::string join =
      "keys = " + pythonDict(keys) +
      "\nsec = args[0].get('802-11-wireless-security', {})"
      "\ngiven = str(sec.get('psk', sec.get('wep-key0', '')))"
      "\nok = keys.get(str(args[2])) == given"
      "\nconn = self.SettingsAddConnection(args[0])"
      "\ndev = str(args[1])"
      "\nac = self.AddActiveConnection([dev] if ok else [], conn, str(args[2]), 'join%d' % len(objects), "
      "dbus.UInt32(2 if ok else 4))"
      "\nif ok: objects[dev].Set(" + literal(kWireless) + ", 'ActiveAccessPoint', dbus.ObjectPath(args[2]))"
      "\nret = (dbus.ObjectPath(conn), dbus.ObjectPath(ac), dbus.Dictionary({}, signature='sv'))";
  call(kManager, kMock, "AddMethod",
       "(" + literal(kManagerInterface) + ", 'AddAndActivateConnection2', 'a{sa{sv}}ooa{sv}', 'ooa{sv}', " +
           literal(join) + ")");
  // Activating a saved connection also makes its network's access point the active one.
  std::string activate =
      "ac = self.activate_connection(self, args[0], args[1], args[2])"
      "\nssid = bytes(objects[str(args[0])].settings['802-11-wireless']['ssid'])"
      "\ndev = objects[str(args[1])]"
      "\nfound = '/'"
      "\nfor p in dev.access_points:"
      "\n    if bytes(objects[p].Get(" + literal(kAccessPoint) + ", 'Ssid')) == ssid: found = p"
      "\ndev.Set(" + literal(kWireless) + ", 'ActiveAccessPoint', dbus.ObjectPath(found))"
      "\nret = ac";
  // This replaces the manager's method but still lets the template do the activation. SSIDs are
  // compared as bytes; if several access points match, the last one wins, and if none does the
  // device gets '/'.
  call(kManager, kMock, "AddMethod",
       "(" + literal(kManagerInterface) + ", 'ActivateConnection', 'ooo', 'o', " + literal(activate) + ")");
}

void NMStandIn::pause() {
  if (mock_) kill(*mock_, SIGSTOP);
}

void NMStandIn::resume() {
  if (mock_) kill(*mock_, SIGCONT);
}

std::vector<std::string> NMStandIn::connections() {
  std::vector<std::string> paths;
  GVariant* reply = call(kSettings, kSettingsInterface, "ListConnections", "()");
  if (!reply) return paths;
  GVariantIter* iter = nullptr;
  const char* path = nullptr;
  // The paths read from the iterator are borrowed from the reply, so they are copied into the
  // vector before the reply is released.
  g_variant_get(reply, "(ao)", &iter);
  while (g_variant_iter_next(iter, "&o", &path)) paths.push_back(path);
  g_variant_iter_free(iter);
  g_variant_unref(reply);
  return paths;
}

std::string NMStandIn::activeConnectionOf(const std::string& device) {
  // Two hops are needed: the device names an active connection object, and that object names the
  // saved connection. The path '/' on the first hop means nothing is active.
  GVariant* active = property(device, kDevice, "ActiveConnection");
  if (!active) return "";
  std::string path = g_variant_get_string(active, nullptr);
  g_variant_unref(active);
  if (path == "/") return "";
  GVariant* connection = property(path, kActive, "Connection");
  if (!connection) return "";
  std::string result = g_variant_get_string(connection, nullptr);
  g_variant_unref(connection);
  return result;
}

std::vector<std::string> NMStandIn::directedScans(const std::string& device) {
  std::vector<std::string> names;
  GVariant* reply = call(device, kMock, "GetMethodCalls", "('RequestScan',)");
  if (!reply) return names;
  GVariant* calls = g_variant_get_child_value(reply, 0);
  for (gsize i = 0; i < g_variant_n_children(calls); ++i) {
    GVariant* one = g_variant_get_child_value(calls, i);     // (tav)
    GVariant* arguments = g_variant_get_child_value(one, 1);  // av
    GVariant* first = g_variant_get_child_value(arguments, 0);
    GVariant* options = g_variant_get_variant(first);  // a{sv}
    // A scan request without ssids is undirected and adds no name. Requests for [a, b], then none,
    // then [c] give a, b, c.
    GVariant* ssids = g_variant_lookup_value(options, "ssids", G_VARIANT_TYPE("aay"));
    for (gsize j = 0; ssids && j < g_variant_n_children(ssids); ++j) {
      GVariant* ssid = g_variant_get_child_value(ssids, j);
      gsize size = 0;
      auto* bytes = static_cast<const char*>(g_variant_get_fixed_array(ssid, &size, 1));
      // Built with an explicit length because SSID bytes have no terminator and may contain zeros.
      names.emplace_back(bytes, size);
      g_variant_unref(ssid);
    }
    if (ssids) g_variant_unref(ssids);
    g_variant_unref(options);
    g_variant_unref(first);
    g_variant_unref(arguments);
    g_variant_unref(one);
  }
  g_variant_unref(calls);
  g_variant_unref(reply);
  return names;
}

}  // namespace vt::platform
