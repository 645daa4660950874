/*
 * Builds the simulator's starting state from a parsed property list. loadScenario reads the
 * top-level keys and passes each dictionary to the builder for its kind, which starts from a
 * default-constructed model and often passes the model's own value as the fallback of a lookup, so
 * many defaults live in the models. List entries that are not dictionaries are skipped without a
 * message. Plug times are only noted here as delays; whoever takes the Scenario turns them into
 * points in time.
 */
#include "sim/scenario.h"

#include "sim/setup_mode.h"

namespace vt::sim {
namespace {

// None for a missing key or a value that is not a number, so a caller can tell "not given" from a
// given 0. Fractions count: 0.25 gives a quarter of a second, cut to the tick of Duration.
std::optional<Duration> seconds(const Dict& d, std::string_view key) {
  const Value* v = d.find(key);
  std::optional<double> r = v ? v->asReal() : std::nullopt;
  if (!r) return std::nullopt;
  return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(*r));
}

// The pointers lead into d, so they are good only while d lives and is not changed. A missing key
// gives an empty list, which lets callers loop without a check.
std::vector<const Dict*> dicts(const Dict& d, std::string_view key) {
  std::vector<const Dict*> out;
  if (const Array* list = d.array(key)) {
    for (const Value& v : *list)
      if (const Dict* entry = v.asDict()) out.push_back(entry);
  }
  return out;
}

// Keeps an absent key apart from an empty text: the first gives none, the second a text of length
// zero.
std::optional<std::string> optionalText(const Dict& d, std::string_view key) {
  const Value* v = d.find(key);
  if (v && v->asText()) return *v->asText();
  return std::nullopt;
}

ScenarioUSBPrinter usbPrinter(const Dict& d, const std::string& volumesFolder) {
  ScenarioUSBPrinter entry;
  if (d.boolean("StorageMode")) {
    std::string name = d.text("Name", "LQ-500");
    entry.labelPrinter = std::make_shared<StorageModeLabelPrinter>(
        d.text("Manufacturer", "Vantrel"), d.text("Model", name), volumesFolder);
    // The storage drive is the face shown first; the simulator swaps model for the printer once
    // the drive is released.
    entry.model = entry.labelPrinter->storageDrive();
    entry.name = name;
    entry.plugAfter = seconds(d, "PlugAfterSeconds");
    // A delay overrides "Plugged": even with 0 seconds the printer starts unplugged and is
    // attached at the first device listing.
    entry.plugged = d.boolean("Plugged", true) && !entry.plugAfter;
    return entry;
  }
  entry.model = std::make_shared<USBPrinter>();
  USBPrinter& p = *entry.model;
  // The casts keep the low bits only, so an ID of 65537 would become 1.
  p.vendorID = static_cast<std::uint16_t>(d.integer("VendorID", p.vendorID));
  p.productID = static_cast<std::uint16_t>(d.integer("ProductID", p.productID));
  p.locationID = static_cast<std::uint32_t>(d.integer("LocationID", p.locationID));
  p.registryName = d.text("Product", p.registryName);
  // These fields are optional in the model too, so they are set only when the key holds a text;
  // otherwise the model's own value stays.
  if (auto id = optionalText(d, "DeviceID")) p.deviceID = id;
  if (auto s = optionalText(d, "Manufacturer")) p.manufacturer = s;
  if (auto s = optionalText(d, "Product")) p.product = s;
  if (auto s = optionalText(d, "SerialNumber")) p.serialNumber = s;
  p.pjl.serialNumber = d.text("PJLSerialNumber", p.pjl.serialNumber);
  // A list replaces the built-in lines as a whole; without one they stay.
  if (d.array("FirmwareLines")) p.pjl.firmwareLines = d.texts("FirmwareLines");
  if (d.boolean("Busy")) p.setBusyUntil(TimePoint::max());
  if (const Dict* w = d.dict("Wireless")) p.wireless.configure(*w);
  // Read after "Product", because registryName is the fallback. The plug and unplug commands find
  // the printer by this name.
  entry.name = d.text("Name", p.registryName);
  entry.plugAfter = seconds(d, "PlugAfterSeconds");
  entry.plugged = d.boolean("Plugged", true) && !entry.plugAfter;
  return entry;
}

std::shared_ptr<NetworkMachine> networkMachine(const Dict& d, const std::string& folder) {
  auto m = std::make_shared<NetworkMachine>();
  m->name = d.text("Name");
  m->address = d.text("Address");
  m->announced = d.boolean("Announced", true);
  for (const Dict* s : dicts(d, "Services")) {
    NetworkServiceModel service;
    // A service without a name of its own takes the machine's, so the machine's name has to be
    // read first.
    service.name = s->text("Name", m->name);
    service.type = s->text("Type");
    service.domain = s->text("Domain", service.domain);
    service.port = static_cast<std::uint16_t>(s->integer("Port", service.port));
    service.txt = s->texts("TXT");
    m->services.push_back(std::move(service));
  }
  if (const Dict* objects = d.dict("SNMP")) {
    for (const auto& [oid, value] : *objects) m->objects[oid] = value;
  }
  if (const Dict* offer = d.dict("FirmwareOffer")) {
    FirmwareOfferModel f;
    f.id = offer->text("Id", f.id);
    f.version = offer->text("Version");
    f.description = offer->text("Description");
    f.jump = offer->text("Jump");
    m->firmwareOffer = f;
  }
  if (const Dict* setup = d.dict("SetupMode")) m->setupMode = SetupMode::load(*setup, folder);
  return m;
}

WiFiAccessPoint accessPoint(const Dict& d) {
  WiFiAccessPoint ap;
  ap.ssid = d.text("SSID");
  ap.bssid = d.text("BSSID");
  ap.security = static_cast<int>(d.integer("Security", ap.security));
  for (const std::string& cipher : d.texts("WPACiphers")) {
    // Each cipher only adds its flag, so the order and repeats do not matter and unknown names
    // change nothing.
    ap.wpaTKIP |= cipher == "TKIP";
    ap.wpaAES |= cipher == "AES";
  }
  ap.key = d.text("Key");
  ap.joinable = d.boolean("Joinable", true);
  return ap;
}

HostWiFi hostWiFi(const Dict* d) {
  HostWiFi w;
  // A null dictionary means the scenario has no "HostWiFi", and the host then has no Wi-Fi
  // interface at all.
  if (!d) {
    w.hasInterface = false;
    return w;
  }
  w.interfaceName = d->text("Interface", w.interfaceName);
  w.mode = static_cast<int>(d->integer("Mode", w.mode));
  w.linkActive = d->boolean("LinkActive", true);
  w.serviceName = d->text("ServiceName", w.serviceName);
  w.ipv4Method = d->text("IPv4Method", w.ipv4Method);
  w.ipv4Address = d->text("IPv4Address");
  w.ipv4SubnetMask = d->text("SubnetMask");
  w.ipv4Router = d->text("Router");
  for (const Dict* ap : dicts(*d, "AccessPoints")) w.accessPoints.push_back(accessPoint(*ap));
  if (std::optional<std::string> ssid = optionalText(*d, "SSID")) {
    // The access points must be read before this. The first one with the name becomes current; a
    // later one with the same name is passed over.
    for (const WiFiAccessPoint& ap : w.accessPoints)
      if (ap.ssid == *ssid && !w.current) w.current = ap;
    if (!w.current) {
      // The host may be on a network that is not among the access points: current then has the
      // name and default values for the rest.
      w.current = WiFiAccessPoint();
      w.current->ssid = *ssid;
    }
  }
  w.storedKey = optionalText(*d, "StoredKey");
  return w;
}

}  // namespace

Scenario loadScenario(const Dict& plist, const std::string& volumesFolder,
                      const std::string& scenarioFolder) {
  Scenario s;
  s.volumesFolder = volumesFolder;
  s.description = plist.text("Description");
  s.osVersion = optionalText(plist, "OSVersion");
  s.installerDelay = seconds(plist, "InstallerSeconds").value_or(Duration(0));
  s.installedApplications = plist.texts("InstalledApplications");
  for (const Dict* d : dicts(plist, "USBPrinters")) s.usbPrinters.push_back(usbPrinter(*d, volumesFolder));
  // Only network machines need the scenario's folder, for the setting file their setup mode reads.
  for (const Dict* d : dicts(plist, "NetworkMachines"))
    s.networkMachines.push_back(networkMachine(*d, scenarioFolder));
  s.wifi = hostWiFi(plist.dict("HostWiFi"));
  for (const Dict* q : dicts(plist, "PrintQueues"))
    s.printQueues.push_back({q->text("Name"), q->text("DeviceURI")});
  s.printSchedulerDown = plist.boolean("PrintSchedulerDown");
  return s;
}

}  // namespace vt::sim
