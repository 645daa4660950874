/*
 * Answers the requests that stand in for the host system, its Wi-Fi, the print scheduler, network
 * machines and USB printers. handle finds the operation in the route table, and the method behind
 * it reads or changes the scenario's models and often adds a line to the log. Requests can arrive
 * on several threads, so the scenario, the printer list and the log are used under mutex_. USB
 * work and ordinary SNMP take only a shared pointer to the model under the lock and talk to it
 * after letting go, so a slow exchange does not hold up other requests. Nothing runs in the
 * background: due plugs and releases take effect when the devices are listed.
 */
#include "sim/simulator.h"

#include <strings.h>
#include <algorithm>

#include <cstdio>

#include "foundation/clock.h"
#include "platform/simulator/sim_channel.h"
#include "sim/setup_mode.h"
#include "sim/usb_printer_port.h"

namespace vt::sim {
namespace {

// Types are compared without the final dot, so "_ipp._tcp." and "_ipp._tcp" count as the same.
// Only one dot is removed.
std::string withoutFinalDot(std::string type) {
  if (!type.empty() && type.back() == '.') type.pop_back();
  return type;
}

// A refusal is a reply with its error set and no lines.
wire::ControlReply refused(std::string what) {
  return {.error = std::move(what)};
}

// The buffer holds the longest result, "0xffffffff", which takes 11 characters with the closing
// zero.
std::string hex(std::uint32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", n);
  return text;
}

// Cuts off what is less than a millisecond: 1.5 seconds give 1500.
std::int64_t milliseconds(Duration d) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

}  // namespace

// The table is built at the first call, which the language makes safe between threads, and is only
// read afterwards, so handle needs no lock for it. An operation without an entry here is answered
// as unknown.
const std::map<std::string_view, Simulator::Route>& Simulator::routes() {
  static const std::map<std::string_view, Route> table = {
      // The simulator and its control command ("Stop" is its server's).
      route<wire::Ping, &Simulator::ping>(),
      route<wire::Plug, &Simulator::plug>(),
      route<wire::Unplug, &Simulator::unplug>(),
      route<wire::Announce, &Simulator::announce>(),
      route<wire::Withdraw, &Simulator::withdraw>(),
      route<wire::Log, &Simulator::requestLog>(),
      route<wire::FirmwareServer, &Simulator::firmwareServer>(),
      route<wire::AnalyticsServer, &Simulator::analyticsServer>(),
      // The host system and its Wi-Fi.
      route<wire::Install, &Simulator::install>(),
      route<wire::Mount, &Simulator::mount>(),
      route<wire::Unmount, &Simulator::unmount>(),
      route<wire::OpenURL, &Simulator::openURL>(),
      route<wire::ApplicationInstalled, &Simulator::applicationInstalled>(),
      route<wire::OSVersion, &Simulator::osVersion>(),
      route<wire::WiFiState, &Simulator::wifiState>(),
      route<wire::WiFiKey, &Simulator::wifiKey>(),
      route<wire::WiFiScan, &Simulator::wifiScan>(),
      route<wire::WiFiJoin, &Simulator::wifiJoin>(),
      route<wire::WiFiLeave, &Simulator::wifiLeave>(),
      route<wire::WiFiRequestJoin, &Simulator::wifiRequestJoin>(),
      // The print scheduler.
      route<wire::PrintQueues, &Simulator::printQueues>(),
      route<wire::AddPrintQueue, &Simulator::addPrintQueue>(),
      // Network machines.
      route<wire::DNSSDBrowse, &Simulator::dnssdBrowse>(),
      route<wire::DNSSDResolve, &Simulator::dnssdResolve>(),
      route<wire::SNMP, &Simulator::snmp>(),
      // USB printers.
      route<wire::VolumeFolders, &Simulator::volumeFolders>(),
      route<wire::USBDevices, &Simulator::usbDevices>(),
      route<wire::USBControl, &Simulator::usbControl>(),
      route<wire::USBClaim, &Simulator::usbClaim>(),
      route<wire::USBRelease, &Simulator::usbRelease>(),
      route<wire::USBSetAlternate, &Simulator::usbSetAlternate>(),
      route<wire::USBEndpoints, &Simulator::usbEndpoints>(),
      route<wire::USBClearStall, &Simulator::usbClearStall>(),
      route<wire::USBBulkOut, &Simulator::usbBulkOut>(),
      route<wire::USBBulkIn, &Simulator::usbBulkIn>(),
  };
  return table;
}

Simulator::Simulator(Scenario scenario) : scenario_(std::move(scenario)) {
  // One start time for all printers, so their delays are measured from the same moment.
  TimePoint start = vt::clock().now();
  for (const ScenarioUSBPrinter& entry : scenario_.usbPrinters) {
    std::optional<TimePoint> plugAt;
    if (entry.plugAfter) plugAt = start + *entry.plugAfter;
    // An id of 0 means unplugged; each attachment takes the next id. A printer with a delay gets
    // its id when it is due.
    printers_.push_back({entry, entry.plugged ? nextId_++ : 0, plugAt});
    if (entry.plugged && entry.labelPrinter) entry.labelPrinter->mountVolume();
  }
  // Nothing has been woken yet, so only version 1 setup access points appear now; the others
  // follow a join request.
  for (const auto& m : scenario_.networkMachines)
    if (m->setupMode) m->setupMode->showAccessPoints(scenario_.wifi);
}

// Takes no lock itself, as the methods it calls do. An unknown operation gets an error reply
// rather than an exception.
Dict Simulator::handle(const Dict& request) {
  std::string operation = request.text(platform::simulator::kRequestKey);
  auto found = routes().find(operation);
  if (found == routes().end()) return wire::encode(refused("unknown request " + operation));
  return found->second(*this, request);
}

// Returns a copy, so the caller can read it while other requests go on adding lines.
std::vector<std::string> Simulator::log() {
  std::lock_guard lock(mutex_);
  return log_;
}

// For callers that do not hold mutex_; code that already holds it calls record.
void Simulator::note(std::string line) {
  std::lock_guard lock(mutex_);
  record(std::move(line));
}

// Keyed by the name of the request that asks for it; setting the same name again replaces the
// address.
void Simulator::setServerURL(std::string_view request, std::string url) {
  std::lock_guard lock(mutex_);
  serverURLs_[std::string(request)] = std::move(url);
}

// The caller must hold mutex_.
void Simulator::record(std::string line) {
  log_.push_back(std::move(line));
}

// ---- The simulator and its control command --------------------------------------------------

wire::Ping::Reply Simulator::ping(const wire::Empty&) {
  std::lock_guard lock(mutex_);
  return {.description = scenario_.description};
}

wire::ControlReply Simulator::requestLog(const wire::Empty&) {
  std::lock_guard lock(mutex_);
  return {.lines = log_};
}

// Refuses until setServerURL has stored an address under this request's name.
wire::ControlReply Simulator::serverURL(std::string_view request) {
  std::lock_guard lock(mutex_);
  auto server = serverURLs_.find(request);
  if (server == serverURLs_.end()) return refused("no " + std::string(request) + " here");
  return {.lines = {server->second}};
}

// Acts on the first printer with the name and refuses when there is none.
wire::ControlReply Simulator::plugOrUnplug(const std::string& name, bool plug) {
  std::lock_guard lock(mutex_);
  for (AttachedPrinter& p : printers_) {
    if (p.entry.name != name) continue;
    // Plugging in a printer that is already attached keeps its id, so clients using it are not
    // disturbed. After an unplug the next plug takes a new one: a printer with id 4 may come back
    // as 5, and requests with id 4 then find nothing.
    p.id = plug ? (p.id ? p.id : nextId_++) : 0;
    if (p.id && p.entry.labelPrinter) p.entry.labelPrinter->mountVolume();
    // Without this, a printer unplugged before its time would still be attached when the
    // scenario's delay ran out.
    p.plugAt.reset();  // the control command takes over from the scenario
    record("ctl " + std::string(plug ? "plug " : "unplug ") + name);
    return {};
  }
  return refused("no USB printer named " + name);
}

// Changes only whether DNS-SD shows the machine. Its SNMP agent is found by address and goes on
// answering after a withdrawal.
wire::ControlReply Simulator::announced(const std::string& name, bool announce) {
  std::lock_guard lock(mutex_);
  for (auto& m : scenario_.networkMachines) {
    if (m->name != name) continue;
    m->announced = announce;
    record("ctl " + std::string(announce ? "announce " : "withdraw ") + name);
    return {};
  }
  return refused("no network machine named " + name);
}

// ---- The host system and its Wi-Fi ----------------------------------------------------------

wire::Delay Simulator::install(const wire::Install::Request& r) {
  std::lock_guard lock(mutex_);
  record("install " + r.path);
  // The time is handed to the client instead of being waited for here, so the lock is not held
  // during the installation.
  return {.milliseconds = milliseconds(scenario_.installerDelay)};
}

wire::Delay Simulator::mount(const wire::Mount::Request& r) {
  std::lock_guard lock(mutex_);
  record("mount " + r.image + " " + r.folder);
  // Mounting an image takes as long as the installer; the scenario has one time for both.
  return {.milliseconds = milliseconds(scenario_.installerDelay)};
}

wire::Empty Simulator::unmount(const wire::Unmount::Request& r) {
  std::lock_guard lock(mutex_);
  record("unmount " + r.path);
  return {};
}

wire::Empty Simulator::openURL(const wire::OpenURL::Request& r) {
  std::lock_guard lock(mutex_);
  record("open " + r.url);
  return {};
}

wire::ApplicationInstalled::Reply Simulator::applicationInstalled(
    const wire::ApplicationInstalled::Request& r) {
  std::lock_guard lock(mutex_);
  const auto& apps = scenario_.installedApplications;
  // The identifier has to match exactly, including upper and lower case.
  return {.installed = std::find(apps.begin(), apps.end(), r.identifier) != apps.end()};
}

wire::OSVersion::Reply Simulator::osVersion(const wire::Empty&) {
  std::lock_guard lock(mutex_);
  // None when the scenario names no version, leaving the choice to the client.
  return {.version = scenario_.osVersion};
}

wire::VolumeFolders::Reply Simulator::volumeFolders(const wire::Empty&) {
  std::lock_guard lock(mutex_);
  // With no folder set the reply is an empty list, not a list with an empty path in it.
  if (scenario_.volumesFolder.empty()) return {};
  return {.folders = {scenario_.volumesFolder}};
}

// ---- The print scheduler ---------------------------------------------------------------------

constexpr char kSchedulerDown[] = "no print scheduler answers";

wire::PrintQueues::Reply Simulator::printQueues(const wire::Empty&) {
  std::lock_guard lock(mutex_);
  // An error, not an empty list: a scheduler that is down must look different from one without
  // queues.
  if (scenario_.printSchedulerDown) return {.error = kSchedulerDown};
  wire::PrintQueues::Reply reply;
  for (const ScenarioPrintQueue& q : scenario_.printQueues)
    reply.queues.push_back({q.name, q.deviceURI});
  return reply;
}

wire::AddPrintQueue::Reply Simulator::addPrintQueue(const wire::AddPrintQueue::Request& r) {
  std::lock_guard lock(mutex_);
  if (scenario_.printSchedulerDown) return {.error = kSchedulerDown};
  // Checked before anything changes, so a refused request leaves neither a queue nor a log line.
  if (r.name.empty() || r.deviceURI.empty() || r.ppdPath.empty())
    return {.error = "a queue needs a name, a device URI and a PPD"};
  // As the scheduler does, a queue of the same name is modified.
  auto& queues = scenario_.printQueues;
  // Names are compared without regard to case: adding "office" changes an existing "Office", which
  // keeps its spelling.
  auto same = std::find_if(queues.begin(), queues.end(), [&](const ScenarioPrintQueue& q) {
    return strcasecmp(q.name.c_str(), r.name.c_str()) == 0;
  });
  // insert returns an iterator to the new queue, so the next line works for both cases; growing
  // the vector makes older iterators invalid.
  if (same == queues.end()) same = queues.insert(queues.end(), {r.name, r.deviceURI});
  same->deviceURI = r.deviceURI;
  // The PPD path appears in the log only; the queue does not keep it.
  record("print-queue add " + r.name + " " + r.deviceURI + " " + r.ppdPath);
  return {};
}

namespace {

// SSIDs travel as bytes, since they need not be valid text, while the models and the log use
// strings.
std::string text(const Data& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Leaves out the key and whether the network can be joined; a client learns the second only by
// trying.
wire::WiFiNetworkDescription describe(const WiFiAccessPoint& ap) {
  return {.ssid = Data(ap.ssid.begin(), ap.ssid.end()),
          .bssid = ap.bssid,
          .security = ap.security,
          .wpaTKIP = ap.wpaTKIP,
          .wpaAES = ap.wpaAES};
}

// The host model uses an empty text for a value that is not set, while the reply has none for it.
std::optional<std::string> unlessEmpty(const std::string& s) {
  return s.empty() ? std::nullopt : std::optional<std::string>(s);
}

}  // namespace

wire::WiFiState::Reply Simulator::wifiState(const wire::Empty&) {
  std::lock_guard lock(mutex_);
  const HostWiFi& w = scenario_.wifi;
  // Without an interface the reply keeps its default values.
  if (!w.hasInterface) return {};
  wire::WiFiState::Reply reply{.interfaceName = w.interfaceName,
                               .mode = w.mode,
                               .linkActive = w.linkActive && w.current.has_value(),
                               .serviceID = unlessEmpty(w.serviceID),
                               .serviceName = w.serviceName,
                               .ipv4Method = w.ipv4Method,
                               .ipv4Address = unlessEmpty(w.ipv4Address),
                               .ipv4SubnetMask = unlessEmpty(w.ipv4SubnetMask),
                               .ipv4Router = unlessEmpty(w.ipv4Router)};
  if (w.current) reply.current = describe(*w.current);
  return reply;
}

wire::WiFiKey::Reply Simulator::wifiKey(const wire::Empty&) {
  std::lock_guard lock(mutex_);
  const HostWiFi& w = scenario_.wifi;
  // The stored key belongs to the current network, so there is none to give once the host is on no
  // network.
  if (!w.hasInterface || !w.current) return {};
  return {.key = w.storedKey};
}

wire::WiFiScan::Reply Simulator::wifiScan(const wire::WiFiScan::Request& r) {
  std::lock_guard lock(mutex_);
  std::optional<std::string> ssid;
  if (r.ssid) ssid = text(*r.ssid);
  // Logged before the interface is checked, so the log shows the attempt even on a host without
  // Wi-Fi.
  record(ssid ? "wifi scan " + *ssid : "wifi scan");
  wire::WiFiScan::Reply reply;
  if (!scenario_.wifi.hasInterface) return reply;
  for (const WiFiAccessPoint& ap : scenario_.wifi.scan(ssid)) reply.networks.push_back(describe(ap));
  return reply;
}

wire::WiFiJoin::Reply Simulator::wifiJoin(const wire::WiFiJoin::Request& r) {
  std::lock_guard lock(mutex_);
  // Without an interface join is not called at all, and the request is logged as failed.
  bool joined = scenario_.wifi.hasInterface && scenario_.wifi.join(text(r.ssid), r.bssid, r.key);
  record("wifi join " + text(r.ssid) + (joined ? " joined" : " failed"));  // never the key
  return {.joined = joined};
}

wire::WiFiLeave::Reply Simulator::wifiLeave(const wire::Empty&) {
  std::lock_guard lock(mutex_);
  bool left = scenario_.wifi.leave();
  record(left ? "wifi leave" : "wifi leave refused");
  return {.left = left};
}

// Only notes the wish to join and passes it to the machines in setup mode; the host stays on its
// network. A machine woken by the name adds its access point to the host's list, where a later
// request can find it.
wire::Empty Simulator::wifiRequestJoin(const wire::WiFiRequestJoin::Request& r) {
  std::lock_guard lock(mutex_);
  scenario_.wifi.requestedJoins.push_back(text(r.ssid));
  record("wifi request-join " + text(r.ssid));  // never the key
  for (const auto& m : scenario_.networkMachines)
    if (m->setupMode) m->setupMode->joinRequested(text(r.ssid), scenario_.wifi);
  return {};
}

// ---- Network machines -----------------------------------------------------------------------

wire::DNSSDBrowse::Reply Simulator::dnssdBrowse(const wire::DNSSDBrowse::Request& r) {
  std::lock_guard lock(mutex_);
  std::string type = withoutFinalDot(r.type);
  // Only a request marked as started is logged, so a client that repeats its question without the
  // mark does not fill the log.
  if (r.started) record("dnssd browse " + type);
  wire::DNSSDBrowse::Reply reply;
  for (const auto& m : scenario_.networkMachines) {
    for (const NetworkServiceModel& s : visibleServices(*m))
      if (withoutFinalDot(s.type) == type) reply.services.push_back({s.name, s.type, s.domain});
  }
  return reply;
}

wire::DNSSDResolve::Reply Simulator::dnssdResolve(const wire::ServiceName& r) {
  std::lock_guard lock(mutex_);
  std::string type = withoutFinalDot(r.type);
  record("dnssd resolve " + r.name + "." + type);
  for (const auto& m : scenario_.networkMachines) {
    // Worked out per machine, because the host can be on the setup network of one machine while
    // the others keep their usual addresses.
    bool onSetupNetwork = m->setupMode && m->setupMode->hostOnSetupNetwork(scenario_.wifi);
    for (const NetworkServiceModel& s : visibleServices(*m)) {
      if (s.name != r.name || withoutFinalDot(s.type) != type) continue;
      return {.txt = s.txtRecord(),
              .address = onSetupNetwork ? m->setupMode->address() : m->address,
              .port = s.port};
    }
  }
  return {.error = "no such service"};
}

// On a machine's setup network the host sees the setup services, even if the machine is not
// announced. Elsewhere it sees the usual services of an announced machine and nothing of others.
// The caller must hold mutex_.
std::vector<NetworkServiceModel> Simulator::visibleServices(const NetworkMachine& m) const {
  if (m.setupMode && m.setupMode->hostOnSetupNetwork(scenario_.wifi)) return m.setupMode->services();
  return m.announced ? m.services : std::vector<NetworkServiceModel>{};
}

// None means that no setup agent has this address and snmp should look among the ordinary
// machines. A reply without data means that the address is a setup agent's but it stays silent, as
// when the host is not on its network; the search ends there.
std::optional<wire::SNMP::Reply> Simulator::setupNetworkSNMP(const wire::SNMP::Request& r) {
  // Held for the whole exchange, because the agent may change the host's Wi-Fi: it can drop the
  // connection or remove its access points.
  std::lock_guard lock(mutex_);
  for (const auto& m : scenario_.networkMachines) {
    if (!m->setupMode || m->setupMode->address() != r.host) continue;
    // 161 is the standard SNMP port; a setup agent answers on no other.
    if (r.service != "161") return wire::SNMP::Reply{};
    std::vector<std::string> asked;
    std::optional<Data> reply = m->setupMode->answerSNMP(r.data, asked, scenario_.wifi);
    for (const std::string& line : asked) record("snmp " + r.host + " " + line);
    // Set by the message that ended the setup successfully. From now on the machine can be browsed
    // on the user's network.
    if (m->setupMode->takeApplied()) {
      m->announced = true;
      record("setup " + m->name + " joined the user's network");
    }
    return wire::SNMP::Reply{.data = std::move(reply)};
  }
  return std::nullopt;
}

wire::SNMP::Reply Simulator::snmp(const wire::SNMP::Request& r) {
  // Setup agents are asked first, so they win over an ordinary machine with the same address.
  if (std::optional<wire::SNMP::Reply> setup = setupNetworkSNMP(r)) return std::move(*setup);
  std::shared_ptr<NetworkMachine> machine;
  {
    std::lock_guard lock(mutex_);
    for (const auto& m : scenario_.networkMachines)
      if (m->address == r.host) machine = m;
  }
  if (!machine || r.service != "161") return {};
  std::vector<std::string> asked;
  // Called without mutex_, with the shared pointer keeping the machine alive. The lines are
  // collected apart and logged under the lock afterwards.
  std::optional<Data> reply = machine->answerSNMP(r.data, &asked);
  {
    std::lock_guard lock(mutex_);
    for (const std::string& line : asked) record("snmp " + r.host + " " + line);
  }
  return {.data = std::move(reply)};
}

// ---- USB printers ---------------------------------------------------------------------------

void Simulator::releaseWhenCommanded() {
  for (AttachedPrinter& p : printers_) {
    // The order matters: releaseIfCommanded is asked last, and only of an attached label printer.
    if (p.id == 0 || !p.entry.labelPrinter || !p.entry.labelPrinter->releaseIfCommanded()) continue;
    // The drive leaves the bus and the machine comes back as a printer: a new attachment.
    p.entry.model = p.entry.labelPrinter->printer();
    // With the new id, requests that still use the drive's id find nothing, as after a real
    // disconnection.
    p.id = nextId_++;
    record("release " + p.entry.name + " from storage mode");
  }
}

// Called only when the devices are listed, so a printer due after 2 seconds and first looked for
// after 5 is attached, and logged, at 5. The caller must hold mutex_.
void Simulator::plugWhenDue() {
  TimePoint now = vt::clock().now();
  for (AttachedPrinter& p : printers_) {
    if (!p.plugAt || *p.plugAt > now) continue;
    // Cleared so that the plug happens once and a later unplug is not undone.
    p.plugAt.reset();
    if (p.id == 0) p.id = nextId_++;
    if (p.entry.labelPrinter) p.entry.labelPrinter->mountVolume();
    record("plug " + p.entry.name);
  }
}

// Copies the model's pointer and the name under the lock. The caller can go on using both without
// it, even if the printer is unplugged or changes its face meanwhile.
std::optional<Simulator::PluggedIn> Simulator::pluggedIn(std::int64_t id) {
  std::lock_guard lock(mutex_);
  for (AttachedPrinter& p : printers_)
    if (p.id != 0 && p.id == id) return PluggedIn{p.entry.model, p.entry.name};
  return std::nullopt;
}

// Makes the network side of a USB printer appear once it has applied a wireless setting. Must be
// called without mutex_, which it takes itself.
void Simulator::joinWhenApplied(const PluggedIn& p) {
  const std::string& name = p.model->wireless.joinsAs;
  // takeApplied is called first, so it is asked even when the printer has no network machine to
  // announce.
  if (!p.model->wireless.takeApplied() || name.empty()) return;
  std::lock_guard lock(mutex_);
  for (auto& m : scenario_.networkMachines) {
    if (m->name != name) continue;
    m->announced = true;
    record("usb " + p.name + " joined the wireless network as " + name);
  }
}

// For the USB methods, which talk to the model without mutex_ and need it only for the log line.
void Simulator::recordUSB(const std::string& name, const std::string& line) {
  std::lock_guard lock(mutex_);
  record("usb " + name + " " + line);
}

wire::USBDevices::Reply Simulator::usbDevices(const wire::Empty&) {
  std::lock_guard lock(mutex_);
  // Plugs come before releases, so a label printer attached by this very listing is also asked
  // whether it has been told to leave storage mode.
  plugWhenDue();
  releaseWhenCommanded();
  wire::USBDevices::Reply reply;
  for (const AttachedPrinter& p : printers_) {
    if (p.id == 0) continue;
    const USBPrinter& m = *p.entry.model;
    wire::USBDeviceDescription d{.id = p.id,
                                 .vendorID = m.vendorID,
                                 .productID = m.productID,
                                 .locationID = m.locationID,
                                 .serialIndex = static_cast<std::uint8_t>(m.serialNumber ? 3 : 0),
                                 .registryName = m.registryName,
                                 .configurationValue = m.configurationValue};
    for (const USBInterfaceModel& i : m.interfaces)
      d.interfaces.push_back({i.number, i.interfaceClass, i.interfaceSubClass});
    reply.devices.push_back(std::move(d));
  }
  return reply;
}

wire::USBControl::Reply Simulator::usbControl(const wire::USBControl::Request& r) {
  std::optional<PluggedIn> p = pluggedIn(r.id);
  if (!p) return {.code = platform::kUSBReturnNotFound};
  Data data = r.data;
  // The model gets a buffer of the full length asked for: room for an answer, or the client's
  // bytes, cut or filled up with zeros to that length.
  data.resize(r.length);
  platform::USBDeviceRequest request;
  request.requestType = r.requestType;
  request.request = r.requestCode;
  request.value = r.value;
  request.index = r.index;
  request.length = r.length;
  request.data = data.data();
  platform::USBReturn code = p->model->controlRequest(request);
  recordUSB(p->name, "control " + hex(request.requestType) + " " + hex(request.request) + " " +
                         hex(request.value) + " -> " + hex(code));
  // Only the bytes the model reports as transferred go back: if 64 were asked for and 20 done, the
  // reply has 20.
  data.resize(request.lengthDone);
  return {.code = code, .data = std::move(data)};
}

wire::USBResult Simulator::usbClaim(const wire::USBInterfaceRequest& r) {
  std::optional<PluggedIn> p = pluggedIn(r.id);
  if (!p) return {.code = platform::kUSBReturnNotFound};
  // Each request makes its own port on the shared model, so whatever must last until the next
  // request, such as a claim, cannot be kept in the port alone.
  platform::USBReturn code = USBPrinterPort(p->model, r.interface).claim();
  recordUSB(p->name, "claim " + std::to_string(r.interface) + " -> " + hex(code));
  return {.code = code};
}

wire::USBResult Simulator::usbRelease(const wire::USBInterfaceRequest& r) {
  std::optional<PluggedIn> p = pluggedIn(r.id);
  if (!p) return {.code = platform::kUSBReturnNotFound};
  return {.code = USBPrinterPort(p->model, r.interface).release()};
}

wire::USBResult Simulator::usbSetAlternate(const wire::USBSetAlternate::Request& r) {
  std::optional<PluggedIn> p = pluggedIn(r.id);
  if (!p) return {.code = platform::kUSBReturnNotFound};
  return {.code = USBPrinterPort(p->model, r.interface).setAlternateSetting(r.setting)};
}

wire::USBEndpoints::Reply Simulator::usbEndpoints(const wire::USBInterfaceRequest& r) {
  std::optional<PluggedIn> p = pluggedIn(r.id);
  if (!p) return {.code = platform::kUSBReturnNotFound};
  // One port serves both questions, so the setting and the endpoints are for the same interface.
  USBPrinterPort port(p->model, r.interface);
  wire::USBEndpoints::Reply reply{.code = platform::kUSBReturnSuccess,
                                  .alternateSetting = port.alternateSetting()};
  for (const USBEndpointModel& e : port.endpoints())
    reply.endpoints.push_back({e.address, e.type, e.maxPacketSize, e.interval});
  return reply;
}

wire::USBResult Simulator::usbClearStall(const wire::USBClearStall::Request& r) {
  std::optional<PluggedIn> p = pluggedIn(r.id);
  if (!p) return {.code = platform::kUSBReturnNotFound};
  return {.code = USBPrinterPort(p->model, r.interface).clearHostStall(r.address)};
}

wire::USBBulkOut::Reply Simulator::usbBulkOut(const wire::USBBulkOut::Request& r) {
  std::optional<PluggedIn> p = pluggedIn(r.id);
  if (!p) return {.code = platform::kUSBReturnNotFound};
  // Counted before the write to tell its commands from earlier ones: with 5 before and 7 after,
  // entries 5 and 6 are logged. A command whose line is not complete yet shows up with a later
  // write.
  std::size_t before = p->model->pjl.commands().size();
  std::uint32_t taken = 0;
  platform::USBReturn code =
      USBPrinterPort(p->model, r.interface)
          .bulkOut(r.address, r.data.data(), static_cast<std::uint32_t>(r.data.size()), taken);
  std::vector<std::string> commands = p->model->pjl.commands();
  for (std::size_t i = before; i < commands.size(); ++i) recordUSB(p->name, "pjl " + commands[i]);
  // Comes after the write, which may have completed a wireless setting.
  joinWhenApplied(*p);
  // The machine may take fewer bytes than were sent, so the count goes back along with the code.
  return {.code = code, .written = taken};
}

wire::USBBulkIn::Reply Simulator::usbBulkIn(const wire::USBBulkIn::Request& r) {
  std::optional<PluggedIn> p = pluggedIn(r.id);
  if (!p) return {.code = platform::kUSBReturnNotFound};
  // The wait (at most kMaxBulkInWaitMs) passes in short steps, so that a stopping server does
  // not wait for it; the read is at most kMaxBulkInSize.
  const TimePoint deadline =
      vt::clock().now() + std::chrono::milliseconds(std::min(r.waitMs, kMaxBulkInWaitMs));
  USBPrinterPort port(p->model, r.interface);
  Data data(std::min(r.size, kMaxBulkInSize));
  std::uint32_t size = 0;
  platform::USBReturn code = platform::kUSBReturnSuccess;
  // The body runs at least once, so a wait of 0 still reads what is ready. The loop ends with the
  // first bytes, an error, a stopping server or the deadline.
  do {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - vt::clock().now());
    // Set anew for each pass: bulkIn takes the room in size and leaves the number of bytes read
    // there, so after an empty read it would offer no room.
    size = static_cast<std::uint32_t>(data.size());
    // Waits at most 100 ms a pass: 250 ms pass as about 100, 100 and 50. The lower bound keeps a
    // deadline already past from turning into a huge unsigned wait.
    code = port.bulkIn(r.address, data.data(), size,
                       static_cast<std::uint32_t>(std::clamp<std::int64_t>(left.count(), 0, 100)));
  } while (code == platform::kUSBReturnSuccess && size == 0 && !stopWaiting_ &&
           vt::clock().now() < deadline);
  // Cuts the buffer to what was read; a wait that ran out gives success with no bytes.
  data.resize(size);
  return {.code = code, .data = std::move(data)};
}

}  // namespace vt::sim
