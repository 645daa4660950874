// vtdiag tavo list: the USB printers the USB wireless setup wizard can find, one line each:
// device URI, model name and serial number, separated by tabs.
// vtdiag tavo option MODEL: the machine's answer to the wireless-option question ("0": none).
// vtdiag tavo scan MODEL: the networks the machine sees, as an XML property list (element 0 the
// capability record, then the access-point and certificate records).
// vtdiag tavo set MODEL SETTINGS.plist: writes the settings (a dictionary of the wizard's user
// settings by field name, and optionally "macAddress", "isSimpleWiz", "isAdvanced") and prints
// the setting status as the last line. The job bodies go to standard error, keys as "********".
// With --simulator SOCKET first, the machines are vtsim's (the simulator at that socket).
// The waits of scan and set (for the machine to appear, its scan, its progress) are told on
// standard error as they begin, and so is what went wrong when there is no answer.
// Exit status: 0 on an answer, 1 when the machine gave none, 2 for bad arguments.

#include <cstdio>

#include "foundation/plist.h"
#include "tools/vtdiag/command.h"
#include "tools/vtdiag/simulator_option.h"
#include "usbwizard/protocol/setup_machine_controller.h"
#include "usbwizard/protocol/wireless_jobs.h"

namespace vtdiag {
namespace {

using vt::Dict;
using vt::TAVOSetupMachine;

// The machine is matched by the model name of its device ID ("MDL").
int noSuchMachine(const std::string& model, const char* how) {
  std::fprintf(
      stderr,
      "vtdiag: no machine of model \"%s\" %s on USB (vtdiag tavo list names those attached)\n",
      model.c_str(), how);
  return 1;
}

bool attached(vt::TAVOSetupMachineController& controller) {
  return controller.setupMachine().controller().deviceURI().has_value();
}

// Tells each of the machine's pauses as it begins.
void tellPauses(TAVOSetupMachine& machine) {
  machine.onPause = [](TAVOSetupMachine::Pause pause, int number, std::chrono::seconds length) {
    if (pause == TAVOSetupMachine::Pause::ScanRead) {
      std::fprintf(stderr,
                   "vtdiag: the machine is scanning for networks; reading its list in %lld s "
                   "(read %d of at most %d)...\n",
                   static_cast<long long>(length.count()), number, TAVOSetupMachine::kScanReads);
    } else {
      std::fprintf(stderr,
                   "vtdiag: the machine is taking the settings; reading its progress in %lld s "
                   "(poll %d of at most %d)...\n",
                   static_cast<long long>(length.count()), number, TAVOSetupMachine::kSettingPolls);
    }
  };
}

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
  if (!attached(controller)) return noSuchMachine(arguments[1], "is");
  std::optional<std::string> answer = controller.wifiOptionAvailable();
  if (!answer) {
    std::fprintf(stderr, "vtdiag: the machine did not answer the wireless-option question\n");
    return 1;
  }
  std::printf("%s\n", answer->c_str());
  return 0;
}

int scan(const std::vector<std::string>& arguments) {
  if (arguments.size() != 2) return usageError("tavo scan takes one argument: MODEL");
  vt::TAVOSetupMachineController controller(arguments[1]);
  if (!attached(controller)) {
    std::fprintf(stderr, "vtdiag: waiting up to %d s for a machine of model \"%s\" on USB...\n",
                 vt::TAVOUSBCommunicatorController::kDeviceLookups, arguments[1].c_str());
  }
  tellPauses(controller.setupMachine());
  std::int32_t status = 0;
  std::optional<vt::Array> networks = controller.getWirelessNetworkScanDataArray(status);
  if (!networks) {
    if (status == vt::TAVOUSBCommunicator::kNotFound)
      return noSuchMachine(arguments[1], "appeared");
    if (status != 0) {
      std::fprintf(stderr, "vtdiag: the scan request did not reach the machine (USB status %d)\n",
                   status);
    } else {
      std::fprintf(stderr,
                   "vtdiag: the machine gave no network list (it stopped answering or reported "
                   "that its scan failed)\n");
    }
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
  tellPauses(controller.setupMachine());
  bool wasAttached = attached(controller);
  std::int32_t status = controller.setAndGetStatusWirelessNetworkSetting(info);
  std::printf("%d\n", status);
  if (status != TAVOSetupMachine::kSettingUnreachable) return 0;
  if (!wasAttached) return noSuchMachine(arguments[1], "is");
  std::fprintf(stderr, "vtdiag: the machine stopped answering\n");
  return 1;
}

int tavoCommand(std::vector<std::string> arguments) {
  if (!arguments.empty() && arguments[0] == "--simulator") {
    if (arguments.size() < 2) return usageError("--simulator takes the simulator's SOCKET");
    if (!useSimulator(arguments[1])) return 1;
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
