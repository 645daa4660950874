#pragma once
// The host system on the simulator: the package installer and disk-image mounts are recorded by
// the simulator and take the scenario's time; opened URLs are recorded, not opened; installed
// applications and the OS version come from the scenario; removable volumes appear only in the
// simulator's own folder. Locale, the other folders and the computer's name stay the desktop's
// own.

#include "platform/linux/linux_system.h"
#include "platform/simulator/sim_channel.h"
#include "platform/simulator/sim_requests.h"

namespace vt::platform::simulator {

class SimSystem : public LinuxSystem {
 public:
  explicit SimSystem(SimChannel channel) : channel_(std::move(channel)) {}

  std::string osVersion() override;
  std::vector<std::string> volumeFolders() override;
  void runPackageInstaller(const std::string& packagePath) override;
  void mountDiskImage(const std::string& imagePath, const std::string& mountFolder) override;
  void unmountDiskImage(const std::string& path) override;
  bool openURL(const std::string& url) override;
  bool isApplicationInstalled(const std::string& bundleIdentifier) override;

 private:
  void waitAsTold(const std::optional<wire::Delay>& reply);

  SimChannel channel_;
};

}  // namespace vt::platform::simulator
