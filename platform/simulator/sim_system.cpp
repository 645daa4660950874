#include "platform/simulator/sim_system.h"

#include "foundation/clock.h"

namespace vt::platform::simulator {

std::string SimSystem::osVersion() {
  std::optional<Dict> reply = channel_.request("OSVersion");
  if (reply && reply->contains("Version")) return reply->text("Version");
  return LinuxSystem::osVersion();
}

void SimSystem::waitAsTold(const std::optional<Dict>& reply) {
  if (reply) clock().sleepFor(std::chrono::milliseconds(reply->integer("Delay")));
}

void SimSystem::runPackageInstaller(const std::string& packagePath) {
  waitAsTold(channel_.request("Install", Dict{{"Path", packagePath}}));
}

void SimSystem::mountDiskImage(const std::string& imagePath, const std::string& mountFolder) {
  waitAsTold(channel_.request("Mount", Dict{{"Image", imagePath}, {"Folder", mountFolder}}));
}

void SimSystem::unmountDiskImage(const std::string& path) {
  channel_.request("Unmount", Dict{{"Path", path}});
}

bool SimSystem::openURL(const std::string& url) {
  return channel_.request("OpenURL", Dict{{"URL", url}}).has_value();
}

bool SimSystem::isApplicationInstalled(const std::string& bundleIdentifier) {
  std::optional<Dict> reply =
      channel_.request("ApplicationInstalled", Dict{{"Identifier", bundleIdentifier}});
  return reply && reply->boolean("Installed");
}

}  // namespace vt::platform::simulator
