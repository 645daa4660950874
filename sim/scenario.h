#pragma once
// A scenario: the property list that says which machines exist and how they behave, read into
// the machine models the simulator hosts. Keys (all optional):
//   "Description"        what the scenario shows
//   "OSVersion"          the OS version the programs are told
//   "InstallerSeconds"   how long the package installer runs (also disk-image mounts)
//   "InstalledApplications"  identifiers of applications that count as installed
//   "USBPrinters"        dictionaries: "Name", "VendorID", "ProductID", "LocationID",
//                        "DeviceID", "Manufacturer", "Product", "SerialNumber",
//                        "PJLSerialNumber", "FirmwareLines", "Busy" (true: held by another
//                        client for the whole run), "Plugged" (default true),
//                        "PlugAfterSeconds" (plugged in that long after the simulator starts),
//                        "Wireless" (the wireless configuration dialect: "Option" (default
//                        true), "Capability" (name to value), "AccessPoints" (dictionaries
//                        "SSID", "Mode", "Channel", "Signal", "Security", "Encrypted",
//                        "Authentication", "Encryption", "Standard"), "Certificates"
//                        ("Index", "Name"), "ScanPendingReads", "ScanSplit", "ScanFails",
//                        "SettingPolls", "Fails" ("Always", "AES", "OpenSystem"), "ReportCode",
//                        "JoinsAs" (the network machine announced once a setting it accepted
//                        is applied)),
//                        "StorageMode" (true: a label printer that starts as a storage drive,
//                        its volume in the simulator's volume folder, named by "Manufacturer"
//                        (default "Vantrel") and "Model" (default the name))
//   "NetworkMachines"    dictionaries: "Name", "Address", "Announced" (default true),
//                        "Services" (dictionaries "Name", "Type", "Domain", "Port", "TXT" a
//                        list of "key=value" texts), "SNMP" (OID text to integer or text),
//                        "FirmwareOffer" (what the firmware server offers for the model that
//                        the machine's firmware objects name: "Id" (default "MAIN"),
//                        "Version", "Description", "Jump" the update tool's address),
//                        "SetupMode" (it starts in wireless setup mode, unannounced until its
//                        setup has succeeded; the keys are listed in setup_mode.h)
//   "HostWiFi"           the host's Wi-Fi (absent: the host has none): "Interface" (default
//                        "wlan0"), "Mode" (1 station, 2 ad hoc, 3 access point), "LinkActive",
//                        "ServiceName", "IPv4Method" (default "DHCP"), "IPv4Address",
//                        "SubnetMask", "Router", "SSID" (the network it is on), "StoredKey" (the
//                        key stored for it), "AccessPoints" (dictionaries "SSID", "BSSID",
//                        "Security" 0 to 5, "WPACiphers" a list of "TKIP" and "AES", "Key" the
//                        key a join needs, "Joinable" default true)
//   "PrintQueues"        the print scheduler's queues at the start: dictionaries "Name",
//                        "DeviceURI"
//   "PrintSchedulerDown" true: no print scheduler answers

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/clock.h"
#include "foundation/value.h"
#include "sim/host_wifi.h"
#include "sim/network_machine.h"
#include "sim/storage_mode_label_printer.h"
#include "sim/usb_printer.h"

namespace vt::sim {

struct ScenarioUSBPrinter {
  std::string name;
  bool plugged = true;
  std::optional<Duration> plugAfter;
  std::shared_ptr<USBPrinter> model;  // the face the machine shows now
  std::shared_ptr<StorageModeLabelPrinter> labelPrinter;  // for one that starts in storage mode
};

struct ScenarioPrintQueue {
  std::string name;
  std::string deviceURI;
};

struct Scenario {
  std::string description;
  std::optional<std::string> osVersion;
  Duration installerDelay{0};
  std::vector<std::string> installedApplications;
  std::vector<ScenarioUSBPrinter> usbPrinters;
  std::vector<std::shared_ptr<NetworkMachine>> networkMachines;
  HostWiFi wifi;
  std::vector<ScenarioPrintQueue> printQueues;
  bool printSchedulerDown = false;
  std::string volumesFolder;  // where the machines' volumes appear
};

// scenarioFolder: where paths in the scenario are relative to (its file's folder).
Scenario loadScenario(const Dict& plist, const std::string& volumesFolder = {},
                      const std::string& scenarioFolder = {});

}  // namespace vt::sim
