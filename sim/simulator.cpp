#include "sim/simulator.h"

#include <algorithm>
#include <cstdio>

#include "foundation/clock.h"

namespace vt::sim {
namespace {

std::string withoutFinalDot(std::string type) {
  if (!type.empty() && type.back() == '.') type.pop_back();
  return type;
}

Dict error(const std::string& what) {
  return Dict{{"Error", what}};
}

Dict result(platform::USBReturn code) {
  return Dict{{"Return", static_cast<std::int64_t>(code)}};
}

std::string hex(std::uint32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", n);
  return text;
}

Data bytesOf(const Dict& request, std::string_view key) {
  const Data* data = request.data(key);
  return data ? *data : Data();
}

Array endpoints(const std::vector<USBEndpointModel>& models) {
  Array list;
  for (const USBEndpointModel& e : models) {
    list.push_back(Dict{{"Address", e.address},
                        {"Type", static_cast<int>(e.type)},
                        {"MaxPacketSize", e.maxPacketSize},
                        {"Interval", e.interval}});
  }
  return list;
}

}  // namespace

Simulator::Simulator(Scenario scenario) : scenario_(std::move(scenario)) {
  TimePoint start = vt::clock().now();
  for (const ScenarioUSBPrinter& entry : scenario_.usbPrinters) {
    std::optional<TimePoint> plugAt;
    if (entry.plugAfter) plugAt = start + *entry.plugAfter;
    printers_.push_back({entry, entry.plugged ? nextId_++ : 0, plugAt});
  }
}

std::vector<std::string> Simulator::log() {
  std::lock_guard lock(mutex_);
  return log_;
}

void Simulator::note(std::string line) {
  std::lock_guard lock(mutex_);
  record(std::move(line));
}

void Simulator::setServerURL(const std::string& request, std::string url) {
  std::lock_guard lock(mutex_);
  serverURLs_[request] = std::move(url);
}

void Simulator::record(std::string line) {
  log_.push_back(std::move(line));
}

Simulator::AttachedPrinter* Simulator::printerById(std::int64_t id) {
  for (AttachedPrinter& p : printers_)
    if (p.id != 0 && p.id == id) return &p;
  return nullptr;
}

Dict Simulator::handle(const Dict& request) {
  std::string operation = request.text("Request");
  if (operation.rfind("USB", 0) == 0)
    return operation == "USBDevices" ? usbDevices() : usbRequest(operation, request);
  if (operation == "DNSSDBrowse") return dnssdBrowse(request);
  if (operation == "DNSSDResolve") return dnssdResolve(request);
  if (operation == "SNMP") return snmp(request);
  std::lock_guard lock(mutex_);
  if (operation == "Ping") return Dict{{"Description", scenario_.description}};
  if (operation == "Install") {
    record("install " + request.text("Path"));
    return Dict{
        {"Delay",
         std::chrono::duration_cast<std::chrono::milliseconds>(scenario_.installerDelay).count()}};
  }
  if (operation == "Mount") {
    record("mount " + request.text("Image") + " " + request.text("Folder"));
    return Dict{
        {"Delay",
         std::chrono::duration_cast<std::chrono::milliseconds>(scenario_.installerDelay).count()}};
  }
  if (operation == "Unmount") {
    record("unmount " + request.text("Path"));
    return {};
  }
  if (operation == "OpenURL") {
    record("open " + request.text("URL"));
    return {};
  }
  if (operation == "ApplicationInstalled") {
    std::string identifier = request.text("Identifier");
    bool installed = false;
    for (const std::string& app : scenario_.installedApplications) installed |= app == identifier;
    return Dict{{"Installed", installed}};
  }
  if (operation == "OSVersion") {
    if (!scenario_.osVersion) return {};
    return Dict{{"Version", *scenario_.osVersion}};
  }
  if (operation == "WiFiCurrent") {
    const HostWiFi& w = scenario_.wifi;
    if (!w.associated) return {};
    return Dict{{"SSID", w.ssid},
                {"Authentication", w.authentication},
                {"Encryption", w.encryption},
                {"KeyMaterial", w.keyMaterial}};
  }
  if (operation == "WiFiScan") {
    Array networks;
    for (const AccessPointModel& ap : scenario_.wifi.accessPoints) {
      networks.push_back(Dict{
          {"SSID", ap.ssid}, {"Authentication", ap.authentication}, {"Encryption", ap.encryption}});
    }
    return Dict{{"Networks", networks}};
  }
  return control(operation, request);
}

Dict Simulator::control(const std::string& operation, const Dict& request) {
  std::string name = request.text("Name");
  if (operation == "Log") {
    Array lines(log_.begin(), log_.end());
    return Dict{{"Lines", lines}};
  }
  if (auto server = serverURLs_.find(operation); server != serverURLs_.end())
    return Dict{{"Lines", Array{Value(server->second)}}};
  if (operation == "Plug" || operation == "Unplug") {
    for (AttachedPrinter& p : printers_) {
      if (p.entry.name != name) continue;
      p.id = operation == "Plug" ? (p.id ? p.id : nextId_++) : 0;
      p.plugAt.reset();  // the control command takes over from the scenario
      record("ctl " + std::string(operation == "Plug" ? "plug " : "unplug ") + name);
      return {};
    }
    return error("no USB printer named " + name);
  }
  if (operation == "Announce" || operation == "Withdraw") {
    for (auto& m : scenario_.networkMachines) {
      if (m->name != name) continue;
      m->announced = operation == "Announce";
      record("ctl " + std::string(m->announced ? "announce " : "withdraw ") + name);
      return {};
    }
    return error("no network machine named " + name);
  }
  return error("unknown request " + operation);
}

void Simulator::plugWhenDue() {
  TimePoint now = vt::clock().now();
  for (AttachedPrinter& p : printers_) {
    if (!p.plugAt || *p.plugAt > now) continue;
    p.plugAt.reset();
    if (p.id == 0) p.id = nextId_++;
    record("plug " + p.entry.name);
  }
}

Dict Simulator::usbDevices() {
  std::lock_guard lock(mutex_);
  plugWhenDue();
  Array devices;
  for (const AttachedPrinter& p : printers_) {
    if (p.id == 0) continue;
    const USBPrinter& m = *p.entry.model;
    Array interfaces;
    for (const USBInterfaceModel& i : m.interfaces) {
      interfaces.push_back(Dict{
          {"Number", i.number}, {"Class", i.interfaceClass}, {"SubClass", i.interfaceSubClass}});
    }
    devices.push_back(Dict{{"ID", p.id},
                           {"VendorID", m.vendorID},
                           {"ProductID", m.productID},
                           {"LocationID", static_cast<std::int64_t>(m.locationID)},
                           {"SerialIndex", m.serialNumber ? 3 : 0},
                           {"RegistryName", m.registryName},
                           {"ConfigurationValue", m.configurationValue},
                           {"Interfaces", interfaces}});
  }
  return Dict{{"Devices", devices}};
}

Dict Simulator::usbRequest(const std::string& operation, const Dict& request) {
  std::shared_ptr<USBPrinter> model;
  std::string name;
  {
    std::lock_guard lock(mutex_);
    AttachedPrinter* p = printerById(request.integer("ID"));
    if (!p) return result(platform::kUSBReturnNotFound);
    model = p->entry.model;
    name = p->entry.name;
  }
  auto number = static_cast<std::uint8_t>(request.integer("Interface"));
  auto address = static_cast<std::uint8_t>(request.integer("Address"));
  auto logged = [&](std::string line) {
    std::lock_guard lock(mutex_);
    record("usb " + name + " " + line);
  };
  if (operation == "USBControl") {
    Data data = bytesOf(request, "Data");
    platform::USBDeviceRequest r;
    r.requestType = static_cast<std::uint8_t>(request.integer("RequestType"));
    r.request = static_cast<std::uint8_t>(request.integer("RequestCode"));
    r.value = static_cast<std::uint16_t>(request.integer("Value"));
    r.index = static_cast<std::uint16_t>(request.integer("Index"));
    r.length = static_cast<std::uint16_t>(request.integer("Length"));
    data.resize(r.length);
    r.data = data.data();
    platform::USBReturn code = model->controlRequest(r);
    logged("control " + hex(r.requestType) + " " + hex(r.request) + " " + hex(r.value) + " -> " +
           hex(code));
    data.resize(r.lengthDone);
    Dict reply = result(code);
    reply.set("Data", data);
    return reply;
  }
  if (operation == "USBClaim") {
    platform::USBReturn code = model->claim(number);
    logged("claim " + std::to_string(number) + " -> " + hex(code));
    return result(code);
  }
  if (operation == "USBRelease") return result(model->release(number));
  if (operation == "USBSetAlternate")
    return result(
        model->setAlternateSetting(number, static_cast<std::uint8_t>(request.integer("Setting"))));
  if (operation == "USBEndpoints") {
    Dict reply = result(platform::kUSBReturnSuccess);
    reply.set("AlternateSetting", model->alternateSetting(number));
    reply.set("Endpoints", endpoints(model->endpoints(number)));
    return reply;
  }
  if (operation == "USBClearStall") return result(model->clearHostStall(address));
  if (operation == "USBBulkOut") {
    Data data = bytesOf(request, "Data");
    std::size_t before = model->pjl.commands().size();
    platform::USBReturn code =
        model->bulkOut(address, data.data(), static_cast<std::uint32_t>(data.size()));
    std::vector<std::string> commands = model->pjl.commands();
    for (std::size_t i = before; i < commands.size(); ++i) logged("pjl " + commands[i]);
    return result(code);
  }
  if (operation == "USBBulkIn") {
    // Waits up to "Wait" milliseconds for the machine to have something to send.
    TimePoint deadline = vt::clock().now() + std::chrono::milliseconds(request.integer("Wait"));
    while (true) {
      std::optional<TimePoint> readable = model->nextReadable();
      TimePoint now = vt::clock().now();
      if ((readable && *readable <= now) || now >= deadline) break;
      TimePoint until = readable && *readable < deadline ? *readable : deadline;
      vt::clock().sleepFor(std::min<Duration>(until - now, std::chrono::milliseconds(10)));
    }
    Data data(static_cast<std::size_t>(request.integer("Size")));
    auto size = static_cast<std::uint32_t>(data.size());
    platform::USBReturn code = model->bulkIn(address, data.data(), size);
    data.resize(size);
    Dict reply = result(code);
    reply.set("Data", data);
    return reply;
  }
  return error("unknown request " + operation);
}

Dict Simulator::dnssdBrowse(const Dict& request) {
  std::lock_guard lock(mutex_);
  std::string type = withoutFinalDot(request.text("Type"));
  if (request.boolean("Started")) record("dnssd browse " + type);
  Array services;
  for (const auto& m : scenario_.networkMachines) {
    if (!m->announced) continue;
    for (const NetworkServiceModel& s : m->services) {
      if (withoutFinalDot(s.type) != type) continue;
      services.push_back(Dict{{"Name", s.name}, {"Type", s.type}, {"Domain", s.domain}});
    }
  }
  return Dict{{"Services", services}};
}

Dict Simulator::dnssdResolve(const Dict& request) {
  std::lock_guard lock(mutex_);
  std::string name = request.text("Name");
  std::string type = withoutFinalDot(request.text("Type"));
  record("dnssd resolve " + name + "." + type);
  for (const auto& m : scenario_.networkMachines) {
    if (!m->announced) continue;
    for (const NetworkServiceModel& s : m->services) {
      if (s.name != name || withoutFinalDot(s.type) != type) continue;
      return Dict{{"TXT", s.txtRecord()}, {"Address", m->address}, {"Port", s.port}};
    }
  }
  return error("no such service");
}

Dict Simulator::snmp(const Dict& request) {
  std::shared_ptr<NetworkMachine> machine;
  std::string host = request.text("Host");
  {
    std::lock_guard lock(mutex_);
    for (const auto& m : scenario_.networkMachines)
      if (m->address == host) machine = m;
  }
  if (!machine || request.text("Service") != "161") return {};
  std::vector<std::string> asked;
  std::optional<Data> reply = machine->answerSNMP(bytesOf(request, "Data"), &asked);
  {
    std::lock_guard lock(mutex_);
    for (const std::string& line : asked) record("snmp " + host + " " + line);
  }
  if (!reply) return {};
  return Dict{{"Data", *reply}};
}

}  // namespace vt::sim
