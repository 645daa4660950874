#pragma once
// The simulator's wire vocabulary: every request the simulator backends, the control command
// and the tests make of vtsim, with its arguments and its reply, spelled once for both sides.
// The client sends one with call<R>() (sim_channel.h); the simulator decodes R::Request and
// encodes R::Reply in its dispatch table (sim/simulator.cpp). A request family is one section
// here, one group of handlers in the simulator and one backend that calls them.
//
// Replies that can be refused carry "Error"; every request the simulator does not know gets a
// reply holding only "Error".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/value.h"
#include "platform/simulator/sim_wire_codec.h"
#include "platform/usb.h"

namespace vt::platform::simulator::wire {

// ---- The simulator itself and its control command ------------------------------------------

struct Ping {
  static constexpr std::string_view kName = "Ping";
  using Request = Empty;
  struct Reply {
    std::string description{};  // the scenario's
    static constexpr auto fields() { return std::tuple{field("Description", &Reply::description)}; }
  };
};

// The reply of every control command request: refused with an error, or lines to print.
struct ControlReply {
  std::optional<std::string> error{};
  std::vector<std::string> lines{};
  static constexpr auto fields() {
    return std::tuple{field("Error", &ControlReply::error), field("Lines", &ControlReply::lines)};
  }
};

// A machine of the scenario named by the control command.
struct MachineName {
  std::string name{};
  static constexpr auto fields() { return std::tuple{field("Name", &MachineName::name)}; }
};

#define VT_SIM_CONTROL_REQUEST(Type, Arguments)      \
  struct Type {                                      \
    static constexpr std::string_view kName = #Type; \
    using Request = Arguments;                       \
    using Reply = ControlReply;                      \
  }

VT_SIM_CONTROL_REQUEST(Plug, MachineName);  // a USB printer of the scenario
VT_SIM_CONTROL_REQUEST(Unplug, MachineName);
VT_SIM_CONTROL_REQUEST(Announce, MachineName);  // a network machine's DNS-SD services
VT_SIM_CONTROL_REQUEST(Withdraw, MachineName);
VT_SIM_CONTROL_REQUEST(Log, Empty);             // the request log, one line each
VT_SIM_CONTROL_REQUEST(FirmwareServer, Empty);  // the address of that HTTP server of vtsim
VT_SIM_CONTROL_REQUEST(AnalyticsServer, Empty);
VT_SIM_CONTROL_REQUEST(Stop, Empty);  // ends the daemon (answered by its server)

#undef VT_SIM_CONTROL_REQUEST

// ---- The host system ------------------------------------------------------------------------

// How long the host takes over an installer or a disk image.
struct Delay {
  std::int64_t milliseconds = 0;
  static constexpr auto fields() { return std::tuple{field("Delay", &Delay::milliseconds)}; }
};

struct Install {
  static constexpr std::string_view kName = "Install";
  struct Request {
    std::string path{};
    static constexpr auto fields() { return std::tuple{field("Path", &Request::path)}; }
  };
  using Reply = Delay;
};

struct Mount {
  static constexpr std::string_view kName = "Mount";
  struct Request {
    std::string image{};
    std::string folder{};
    static constexpr auto fields() {
      return std::tuple{field("Image", &Request::image), field("Folder", &Request::folder)};
    }
  };
  using Reply = Delay;
};

struct Unmount {
  static constexpr std::string_view kName = "Unmount";
  struct Request {
    std::string path{};
    static constexpr auto fields() { return std::tuple{field("Path", &Request::path)}; }
  };
  using Reply = Empty;
};

struct OpenURL {
  static constexpr std::string_view kName = "OpenURL";
  struct Request {
    std::string url{};
    static constexpr auto fields() { return std::tuple{field("URL", &Request::url)}; }
  };
  using Reply = Empty;
};

struct ApplicationInstalled {
  static constexpr std::string_view kName = "ApplicationInstalled";
  struct Request {
    std::string identifier{};
    static constexpr auto fields() { return std::tuple{field("Identifier", &Request::identifier)}; }
  };
  struct Reply {
    bool installed = false;
    static constexpr auto fields() { return std::tuple{field("Installed", &Reply::installed)}; }
  };
};

struct OSVersion {
  static constexpr std::string_view kName = "OSVersion";
  using Request = Empty;
  struct Reply {
    std::optional<std::string> version{};  // none: the host's own
    static constexpr auto fields() { return std::tuple{field("Version", &Reply::version)}; }
  };
};

// The folders under which the machines' removable volumes appear: the simulator's own, never
// the user's.
struct VolumeFolders {
  static constexpr std::string_view kName = "VolumeFolders";
  using Request = Empty;
  struct Reply {
    std::vector<std::string> folders{};
    static constexpr auto fields() { return std::tuple{field("Folders", &Reply::folders)}; }
  };
};

// ---- The print scheduler -----------------------------------------------------------------------

struct PrintQueueDescription {
  std::string name{};
  std::string deviceURI{};
  static constexpr auto fields() {
    return std::tuple{field("Name", &PrintQueueDescription::name),
                      field("DeviceURI", &PrintQueueDescription::deviceURI)};
  }
};

struct PrintQueues {
  static constexpr std::string_view kName = "PrintQueues";
  using Request = Empty;
  struct Reply {
    std::optional<std::string> error{};  // the scenario's scheduler is down
    std::vector<PrintQueueDescription> queues{};
    static constexpr auto fields() {
      return std::tuple{field("Error", &Reply::error), field("Queues", &Reply::queues)};
    }
  };
};

struct AddPrintQueue {
  static constexpr std::string_view kName = "AddPrintQueue";
  struct Request {
    std::string name{};
    std::string description{};
    std::string location{};
    std::string deviceURI{};
    std::string ppdPath{};
    static constexpr auto fields() {
      return std::tuple{field("Name", &Request::name), field("Description", &Request::description),
                        field("Location", &Request::location),
                        field("DeviceURI", &Request::deviceURI), field("PPD", &Request::ppdPath)};
    }
  };
  struct Reply {
    std::optional<std::string> error{};  // down, or refused (no name, URI or PPD)
    static constexpr auto fields() { return std::tuple{field("Error", &Reply::error)}; }
  };
};

// ---- The host's Wi-Fi ------------------------------------------------------------------------

// A network the host's Wi-Fi is on or sees.
struct WiFiNetworkDescription {
  Data ssid{};
  std::string bssid{};
  std::int64_t security = 0;  // 0 none, 1 WEP, 2 WPA, 3 WPA and WPA2, 4 WPA2, 5 anything else
  bool wpaTKIP = false;       // the pairwise ciphers of WPA version 1
  bool wpaAES = false;
  static constexpr auto fields() {
    using N = WiFiNetworkDescription;
    return std::tuple{field("SSID", &N::ssid), field("BSSID", &N::bssid),
                      field("Security", &N::security), field("WPATKIP", &N::wpaTKIP),
                      field("WPAAES", &N::wpaAES)};
  }
};

// The host's Wi-Fi interface, the service on it and the network it is on.
struct WiFiState {
  static constexpr std::string_view kName = "WiFiState";
  using Request = Empty;
  struct Reply {
    std::optional<std::string> interfaceName{};  // none: the host has no Wi-Fi
    std::int64_t mode = 0;                       // 1 station, 2 ad hoc, 3 access point
    bool linkActive = false;
    std::optional<std::string> serviceID{};  // none: no service on the interface
    std::string serviceName{};
    std::string ipv4Method{};
    std::optional<std::string> ipv4Address{};
    std::optional<std::string> ipv4SubnetMask{};
    std::optional<std::string> ipv4Router{};
    std::optional<WiFiNetworkDescription> current{};  // none: on no network
    static constexpr auto fields() {
      return std::tuple{field("Interface", &Reply::interfaceName),
                        field("Mode", &Reply::mode),
                        field("LinkActive", &Reply::linkActive),
                        field("ServiceID", &Reply::serviceID),
                        field("ServiceName", &Reply::serviceName),
                        field("IPv4Method", &Reply::ipv4Method),
                        field("IPv4Address", &Reply::ipv4Address),
                        field("SubnetMask", &Reply::ipv4SubnetMask),
                        field("Router", &Reply::ipv4Router),
                        field("Current", &Reply::current)};
    }
  };
};

// The key stored for the network the host is on, asked for only when it is needed; the
// simulator never logs it.
struct WiFiKey {
  static constexpr std::string_view kName = "WiFiKey";
  using Request = Empty;
  struct Reply {
    std::optional<std::string> key{};  // none: on no network, or no key stored
    static constexpr auto fields() { return std::tuple{field("Key", &Reply::key)}; }
  };
};

struct WiFiScan {
  static constexpr std::string_view kName = "WiFiScan";
  struct Request {
    std::optional<Data> ssid{};  // none: every network in sight
    static constexpr auto fields() { return std::tuple{field("SSID", &Request::ssid)}; }
  };
  struct Reply {
    std::vector<WiFiNetworkDescription> networks{};
    static constexpr auto fields() { return std::tuple{field("Networks", &Reply::networks)}; }
  };
};

struct WiFiJoin {
  static constexpr std::string_view kName = "WiFiJoin";
  struct Request {
    Data ssid{};
    std::string bssid{};
    std::string key{};
    static constexpr auto fields() {
      return std::tuple{field("SSID", &Request::ssid), field("BSSID", &Request::bssid),
                        field("Key", &Request::key)};
    }
  };
  struct Reply {
    bool joined = false;
    static constexpr auto fields() { return std::tuple{field("Joined", &Reply::joined)}; }
  };
};

// Back to the network the host was on before it joined.
struct WiFiLeave {
  static constexpr std::string_view kName = "WiFiLeave";
  using Request = Empty;
  struct Reply {
    bool left = false;
    static constexpr auto fields() { return std::tuple{field("Left", &Reply::left)}; }
  };
};

// An association asked for by name that nobody waits for (the machine's wake-up call).
struct WiFiRequestJoin {
  static constexpr std::string_view kName = "WiFiRequestJoin";
  struct Request {
    Data ssid{};
    static constexpr auto fields() { return std::tuple{field("SSID", &Request::ssid)}; }
  };
  using Reply = Empty;
};

// ---- DNS-SD and SNMP --------------------------------------------------------------------------

struct ServiceName {
  std::string name{};
  std::string type{};
  std::string domain{};
  static constexpr auto fields() {
    return std::tuple{field("Name", &ServiceName::name), field("Type", &ServiceName::type),
                      field("Domain", &ServiceName::domain)};
  }
};

struct DNSSDBrowse {
  static constexpr std::string_view kName = "DNSSDBrowse";
  struct Request {
    std::string type{};
    bool started = false;  // the first request of a browse: the simulator logs each browse once
    static constexpr auto fields() {
      return std::tuple{field("Type", &Request::type), field("Started", &Request::started)};
    }
  };
  struct Reply {
    std::vector<ServiceName> services{};  // the announced ones of the type
    static constexpr auto fields() { return std::tuple{field("Services", &Reply::services)}; }
  };
};

struct DNSSDResolve {
  static constexpr std::string_view kName = "DNSSDResolve";
  using Request = ServiceName;
  struct Reply {
    std::optional<std::string> error{};  // no such service announced
    std::optional<Data> txt{};
    std::string address{};
    std::int64_t port = 0;
    static constexpr auto fields() {
      return std::tuple{field("Error", &Reply::error), field("TXT", &Reply::txt),
                        field("Address", &Reply::address), field("Port", &Reply::port)};
    }
  };
};

// One datagram to a network machine's service and its answer.
struct SNMP {
  static constexpr std::string_view kName = "SNMP";
  struct Request {
    std::string host{};
    std::string service{};
    Data data{};
    static constexpr auto fields() {
      return std::tuple{field("Host", &Request::host), field("Service", &Request::service),
                        field("Data", &Request::data)};
    }
  };
  struct Reply {
    std::optional<Data> data{};  // none: nobody answers
    static constexpr auto fields() { return std::tuple{field("Data", &Reply::data)}; }
  };
};

// ---- USB ---------------------------------------------------------------------------------------

struct USBInterfaceDescription {
  std::uint8_t number = 0;
  std::uint8_t interfaceClass = 0;
  std::uint8_t interfaceSubClass = 0;
  static constexpr auto fields() {
    return std::tuple{field("Number", &USBInterfaceDescription::number),
                      field("Class", &USBInterfaceDescription::interfaceClass),
                      field("SubClass", &USBInterfaceDescription::interfaceSubClass)};
  }
};

struct USBDeviceDescription {
  std::int64_t id = 0;  // a new one at each plug-in
  std::uint16_t vendorID = 0;
  std::uint16_t productID = 0;
  std::uint32_t locationID = 0;
  std::uint8_t serialIndex = 0;
  std::string registryName{};
  std::uint8_t configurationValue = 0;
  std::vector<USBInterfaceDescription> interfaces{};
  static constexpr auto fields() {
    using D = USBDeviceDescription;
    return std::tuple{field("ID", &D::id),
                      field("VendorID", &D::vendorID),
                      field("ProductID", &D::productID),
                      field("LocationID", &D::locationID),
                      field("SerialIndex", &D::serialIndex),
                      field("RegistryName", &D::registryName),
                      field("ConfigurationValue", &D::configurationValue),
                      field("Interfaces", &D::interfaces)};
  }
};

struct USBDevices {
  static constexpr std::string_view kName = "USBDevices";
  using Request = Empty;
  struct Reply {
    std::vector<USBDeviceDescription> devices{};  // the plugged-in printers
    static constexpr auto fields() { return std::tuple{field("Devices", &Reply::devices)}; }
  };
};

// The outcome of a USB request; a device that is gone answers kUSBReturnNotFound.
struct USBResult {
  USBReturn code = kUSBReturnError;
  static constexpr auto fields() { return std::tuple{field("Return", &USBResult::code)}; }
};

// A request to one interface of a plugged-in printer.
struct USBInterfaceRequest {
  std::int64_t id = 0;
  std::uint8_t interface = 0;
  static constexpr auto fields() {
    return std::tuple{field("ID", &USBInterfaceRequest::id),
                      field("Interface", &USBInterfaceRequest::interface)};
  }
};

struct USBControl {
  static constexpr std::string_view kName = "USBControl";
  struct Request {
    std::int64_t id = 0;
    std::uint8_t requestType = 0;
    std::uint8_t requestCode = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
    std::uint16_t length = 0;
    Data data{};  // host to device only
    static constexpr auto fields() {
      return std::tuple{field("ID", &Request::id),
                        field("RequestType", &Request::requestType),
                        field("RequestCode", &Request::requestCode),
                        field("Value", &Request::value),
                        field("Index", &Request::index),
                        field("Length", &Request::length),
                        field("Data", &Request::data)};
    }
  };
  struct Reply {
    USBReturn code = kUSBReturnError;
    Data data{};  // what the device sent, for a device-to-host request
    static constexpr auto fields() {
      return std::tuple{field("Return", &Reply::code), field("Data", &Reply::data)};
    }
  };
};

struct USBClaim {
  static constexpr std::string_view kName = "USBClaim";
  using Request = USBInterfaceRequest;
  using Reply = USBResult;
};

struct USBRelease {
  static constexpr std::string_view kName = "USBRelease";
  using Request = USBInterfaceRequest;
  using Reply = USBResult;
};

struct USBSetAlternate {
  static constexpr std::string_view kName = "USBSetAlternate";
  struct Request {
    std::int64_t id = 0;
    std::uint8_t interface = 0;
    std::uint8_t setting = 0;
    static constexpr auto fields() {
      return std::tuple{field("ID", &Request::id), field("Interface", &Request::interface),
                        field("Setting", &Request::setting)};
    }
  };
  using Reply = USBResult;
};

struct USBEndpointDescription {
  std::uint8_t address = 0;  // bit 7 set: device to host
  USBTransferType type = USBTransferType::Control;
  std::uint16_t maxPacketSize = 0;
  std::uint8_t interval = 0;
  static constexpr auto fields() {
    using E = USBEndpointDescription;
    return std::tuple{field("Address", &E::address), field("Type", &E::type),
                      field("MaxPacketSize", &E::maxPacketSize), field("Interval", &E::interval)};
  }
};

// The interface's current alternate setting and its endpoints.
struct USBEndpoints {
  static constexpr std::string_view kName = "USBEndpoints";
  using Request = USBInterfaceRequest;
  struct Reply {
    USBReturn code = kUSBReturnError;
    std::uint8_t alternateSetting = 0;
    std::vector<USBEndpointDescription> endpoints{};
    static constexpr auto fields() {
      return std::tuple{field("Return", &Reply::code),
                        field("AlternateSetting", &Reply::alternateSetting),
                        field("Endpoints", &Reply::endpoints)};
    }
  };
};

struct USBClearStall {
  static constexpr std::string_view kName = "USBClearStall";
  struct Request {
    std::int64_t id = 0;
    std::uint8_t interface = 0;
    std::uint8_t address = 0;
    static constexpr auto fields() {
      return std::tuple{field("ID", &Request::id), field("Interface", &Request::interface),
                        field("Address", &Request::address)};
    }
  };
  using Reply = USBResult;
};

struct USBBulkOut {
  static constexpr std::string_view kName = "USBBulkOut";
  struct Request {
    std::int64_t id = 0;
    std::uint8_t interface = 0;
    std::uint8_t address = 0;
    Data data{};
    static constexpr auto fields() {
      return std::tuple{field("ID", &Request::id), field("Interface", &Request::interface),
                        field("Address", &Request::address), field("Data", &Request::data)};
    }
  };
  struct Reply {
    USBReturn code = kUSBReturnError;
    std::uint32_t written = 0;  // the bytes the machine took, also when it stopped part way
    static constexpr auto fields() {
      return std::tuple{field("Return", &Reply::code), field("Written", &Reply::written)};
    }
  };
};

struct USBBulkIn {
  static constexpr std::string_view kName = "USBBulkIn";
  struct Request {
    std::int64_t id = 0;
    std::uint8_t interface = 0;
    std::uint8_t address = 0;
    std::uint32_t size = 0;    // the most to read
    std::uint32_t waitMs = 0;  // how long the simulator waits for the machine to have something
    static constexpr auto fields() {
      return std::tuple{field("ID", &Request::id), field("Interface", &Request::interface),
                        field("Address", &Request::address), field("Size", &Request::size),
                        field("Wait", &Request::waitMs)};
    }
  };
  struct Reply {
    USBReturn code = kUSBReturnError;
    Data data{};
    static constexpr auto fields() {
      return std::tuple{field("Return", &Reply::code), field("Data", &Reply::data)};
    }
  };
};

}  // namespace vt::platform::simulator::wire
