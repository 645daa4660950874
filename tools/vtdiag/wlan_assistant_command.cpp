// vtdiag wlan-assistant --version 1|2 [--simulator SOCKET] [--setting FILE] MODEL...: one WLAN
// assistant run for the machine models named (their "MFG MDL" identities), as the wireless
// setup wizard makes it: the computer's network is read, the machine's setup access point
// searched for and joined, the settings written by SNMP, and the computer given back its
// network. Prints the computer's network (its key as "********"), then "search end: found" or
// "search end: not found" and, after a found machine, "setting end: written" or "setting end:
// failed". --setting names the WLAN assistant setting (the wireless wizard's resource
// WLANAssistant.plist); with --simulator SOCKET first, the computer and the machines are vtsim's.
// The search and the setting, which take their time, are told on standard error as they begin.
// Exit status: 0 when the settings were written, 1 when not, 2 for bad arguments.

#include <atomic>
#include <cstdio>
#include <thread>

#include "foundation/notification_center.h"
#include "foundation/run_loop.h"
#include "tools/vtdiag/command.h"
#include "tools/vtdiag/simulator_option.h"
#include "wifi/wifi_info_of_mac.h"
#include "wlanwizard/assistant/vt_wifi_setter_controller.h"
#include "wlanwizard/assistant/wlan_assistant_version.h"

namespace vtdiag {
namespace {

struct Options {
  int version = 0;
  std::optional<std::string> setting;
  std::vector<std::string> models;
};

void printNetwork(const vt::Dict& info) {
  std::printf("network: %s %s %s ********\n", info.text("SSID").c_str(),
              info.text("Authentication").c_str(), info.text("Encryption").c_str());
}

// Prints each notification of the run as it is posted.
class RunReport {
 public:
  explicit RunReport(const vt::WLANAssistantVersion& v) {
    vt::NotificationCenter& center = vt::NotificationCenter::defaultCenter();
    center.addObserver(this, v.searchEndNotification, [](const vt::Notification& n) {
      bool found = *static_cast<const bool*>(n.object);
      std::printf("search end: %s\n", found ? "found" : "not found");
      std::fflush(stdout);
      if (found) {
        std::fprintf(stderr,
                     "vtdiag: joining the machine's setup access point, writing the settings and "
                     "waiting for its report...\n");
      }
    });
    center.addObserver(this, v.settingEndNotification, [](const vt::Notification& n) {
      bool written = *static_cast<const bool*>(n.object);
      std::printf("setting end: %s\n", written ? "written" : "failed");
      std::fflush(stdout);
    });
  }
  ~RunReport() { vt::NotificationCenter::defaultCenter().removeObserver(this); }
};

int wlanAssistantCommand(std::vector<std::string> arguments) {
  Options options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    bool hasValue = i + 1 < arguments.size();
    if (a == "--version" && hasValue) {
      std::string v = arguments[++i];
      if (v != "1" && v != "2") return usageError("--version takes 1 or 2");
      options.version = v == "1" ? 1 : 2;
    } else if (a == "--simulator" && hasValue) {
      if (!useSimulator(arguments[++i])) return 1;
    } else if (a == "--setting" && hasValue) {
      options.setting = arguments[++i];
    } else if (a.rfind("--", 0) == 0) {
      return usageError("wlan-assistant does not take " + a + " (or it lacks its value)");
    } else {
      options.models.push_back(a);
    }
  }
  if (options.version == 0 || options.models.empty())
    return usageError("wlan-assistant takes --version 1|2 and one or more MODEL names");
  vt::WLANAssistantSetting setting = options.setting ? vt::readWLANAssistantSetting(*options.setting)
                                                     : vt::WLANAssistantSettingOfProcess();
  if (setting.panelModeKey.empty() || setting.pcOnlyModeKey.empty() ||
      !setting.keyTransportTable)
    return usageError("no WLAN assistant setting: give --setting FILE (WLANAssistant.plist)");

  vt::VTWiFiInfoOfMac info;
  std::optional<vt::Dict> network = info.getWiFiInformationForWLANAssistant();
  if (!network) {
    std::fprintf(stderr, "vtdiag: the computer is on no Wi-Fi network it can hand over\n");
    return 1;
  }
  printNetwork(*network);
  std::fflush(stdout);

  vt::VTWiFiSetterController controller(setting);
  controller.setMacWiFiSetting(&info);
  const vt::WLANAssistantVersion& version = vt::wlanAssistantVersion(options.version);
  RunReport report(version);
  std::fprintf(stderr, "vtdiag: searching for the machine's setup access point (up to %d s)...\n",
               version.searchSeconds);
  std::atomic<bool> done{false};
  bool written = false;
  // The run on a worker; this thread carries the browsing, as the wizard's main thread does.
  std::thread worker([&] {
    written = controller.synchronizeMachineWiFiSetting(options.models, options.version);
    done = true;
    vt::RunLoop::main().post([] {});
  });
  while (!done) vt::RunLoop::current().runFor(std::chrono::milliseconds(100));
  worker.join();
  return written ? 0 : 1;
}

const Registration registration(
    "wlan-assistant", "wlan-assistant --version 1|2 [--simulator SOCKET] [--setting FILE] MODEL...",
    wlanAssistantCommand);

}  // namespace
}  // namespace vtdiag
