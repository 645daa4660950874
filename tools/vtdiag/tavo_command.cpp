// vtdiag tavo list: the USB printers the USB wireless setup wizard can find, one line each:
// device URI, model name and serial number, separated by tabs.
// vtdiag tavo option MODEL: the machine's answer to the wireless-option question ("0": none).
// vtdiag tavo scan MODEL: the networks the machine sees, as an XML property list (element 0 the
// capability record, then the access-point and certificate records).
// vtdiag tavo set MODEL SETTINGS.plist: writes the settings (a dictionary of the wizard's user
// settings by field name, and optionally "macAddress", "isSimpleWiz", "isAdvanced") and prints
// the setting status as the last line. The job bodies go to standard error, keys as "********".
// With --simulator SOCKET first, the machines are vtsim's (the simulator at that socket).
// Exit status: 0 on an answer, 1 when the machine gave none, 2 for bad arguments.

#include <cstdio>

#include "foundation/plist.h"
#include "platform/simulator/platform_selection.h"
#include "tools/vtdiag/command.h"
#include "usbwizard/protocol/setup_machine_controller.h"
#include "usbwizard/protocol/wireless_jobs.h"

namespace vtdiag {
namespace {

using vt::Dict;

vt::TAVOSettingInfo settingsFrom(const Dict& d) {
  vt::TAVOSettingInfo info;
  vt::TAVOUserSettings& u = info.userSettings;
  for (auto [key, field] : {std::pair{"ssid", &u.ssid},
                            {"networkKey", &u.networkKey},
                            {"userID", &u.userID},
                            {"userKey", &u.userKey},
                            {"serverID", &u.serverID},
                            {"IPAddress", &u.IPAddress},
                            {"subnetMask", &u.subnetMask},
                            {"gateway", &u.gateway}}) {
    *field = d.text(key, *field);
  }
  for (auto [key, field] : {std::pair{"wlanCommMode", &u.wlanCommMode},
                            {"channel", &u.channel},
                            {"wlanMode", &u.wlanMode},
                            {"authentication", &u.authentication},
                            {"innerAuthentication", &u.innerAuthentication},
                            {"encryption", &u.encryption},
                            {"clientCerIndex", &u.clientCerIndex},
                            {"serverCertificate", &u.serverCertificate},
                            {"wepKeySize", &u.wepKeySize},
                            {"wepKeyType", &u.wepKeyType}}) {
    *field = static_cast<std::int32_t>(d.integer(key, *field));
  }
  u.isStaticIP = d.boolean("isStaticIP");
  u.isEncMixedMode = d.boolean("isEncMixedMode");
  info.isSimpleWiz = d.boolean("isSimpleWiz");
  info.isAdvanced = d.boolean("isAdvanced");
  info.deviceInfo.macAddress = d.text("macAddress");
  return info;
}

int list(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return usageError("tavo list takes no arguments");
  vt::TAVOUSBCommunicator communicator;
  std::optional<Dict> listing = communicator.picupUSBDevice(256);
  if (!listing) return 1;
  for (const vt::Value& v : *listing->array("deviceInformation")) {
    const Dict& r = *v.asDict();
    std::printf("%s\t%s\t%s\n", r.text("deviceURI").c_str(), r.text("modelName").c_str(),
                r.text("serialNumber").c_str());
  }
  return 0;
}

int option(const std::vector<std::string>& arguments) {
  if (arguments.size() != 2) return usageError("tavo option takes one argument: MODEL");
  vt::TAVOSetupMachineController controller(arguments[1]);
  std::optional<std::string> answer = controller.wifiOptionAvailable();
  if (!answer) return 1;
  std::printf("%s\n", answer->c_str());
  return 0;
}

int scan(const std::vector<std::string>& arguments) {
  if (arguments.size() != 2) return usageError("tavo scan takes one argument: MODEL");
  vt::TAVOSetupMachineController controller(arguments[1]);
  std::int32_t status = 0;
  std::optional<vt::Array> networks = controller.getWirelessNetworkScanDataArray(status);
  if (!networks) {
    std::fprintf(stderr, "vtdiag: no network list (status %d)\n", status);
    return 1;
  }
  std::fputs(vt::toXmlPlist(*networks).c_str(), stdout);
  return 0;
}

int set(const std::vector<std::string>& arguments) {
  if (arguments.size() != 3)
    return usageError("tavo set takes two arguments: MODEL SETTINGS.plist");
  std::optional<vt::Value> plist = vt::readPlist(arguments[2]);
  if (!plist || !plist->asDict()) return usageError("no settings dictionary in " + arguments[2]);
  vt::TAVOSettingInfo info = settingsFrom(*plist->asDict());
  vt::TAVOSetupMachineController controller(arguments[1]);
  controller.setupMachine().onSettingJob = [](std::string_view body) {
    std::fprintf(stderr, "%s\n", vt::TAVOMaskedSettingBody(body).c_str());
  };
  std::int32_t status = controller.setAndGetStatusWirelessNetworkSetting(info);
  std::printf("%d\n", status);
  return status == vt::TAVOSetupMachine::kSettingUnreachable ? 1 : 0;
}

int tavoCommand(std::vector<std::string> arguments) {
  if (!arguments.empty() && arguments[0] == "--simulator") {
    if (arguments.size() < 2) return usageError("--simulator takes the simulator's SOCKET");
    vt::platform::installPlatformBackends({vt::platform::PlatformKind::Simulator, arguments[1]});
    arguments.erase(arguments.begin(), arguments.begin() + 2);
  }
  std::string action = arguments.empty() ? "" : arguments[0];
  if (action == "list") return list(arguments);
  if (action == "option") return option(arguments);
  if (action == "scan") return scan(arguments);
  if (action == "set") return set(arguments);
  return usageError("tavo takes list, option MODEL, scan MODEL or set MODEL SETTINGS.plist");
}

const Registration registration(
    "tavo", "tavo [--simulator SOCKET] list | option MODEL | scan MODEL | set MODEL SETTINGS.plist",
    tavoCommand);

}  // namespace
}  // namespace vtdiag
