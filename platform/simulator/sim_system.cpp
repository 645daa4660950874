/*
 * Answers host-system calls by sending the simulator one request each over channel_. A missing
 * reply raises no error: queries fall back to the desktop's version, an empty list or false, and
 * the installer and mount calls return at once. With a reply, those two block in waitAsTold() for
 * the time it names.
 */
#include "platform/simulator/sim_system.h"

#include "foundation/clock.h"

namespace vt::platform::simulator {

std::string SimSystem::osVersion() {
  std::optional<wire::OSVersion::Reply> reply = call<wire::OSVersion>(channel_);
  // A reply can arrive without a version, so both levels are tested before falling back.
  if (reply && reply->version) return *reply->version;
  return LinuxSystem::osVersion();
}

std::vector<std::string> SimSystem::volumeFolders() {
  std::optional<wire::VolumeFolders::Reply> reply = call<wire::VolumeFolders>(channel_);
  return reply ? reply->folders : std::vector<std::string>{};
}

// Sleeps through clock(), so the delay passes in that clock's time.
void SimSystem::waitAsTold(const std::optional<wire::Delay>& reply) {
  if (reply) clock().sleepFor(std::chrono::milliseconds(reply->milliseconds));
}

void SimSystem::runPackageInstaller(const std::string& packagePath) {
  waitAsTold(call<wire::Install>(channel_, {.path = packagePath}));
}

void SimSystem::mountDiskImage(const std::string& imagePath, const std::string& mountFolder) {
  waitAsTold(call<wire::Mount>(channel_, {.image = imagePath, .folder = mountFolder}));
}

void SimSystem::unmountDiskImage(const std::string& path) {
  call<wire::Unmount>(channel_, {.path = path});
}

bool SimSystem::openURL(const std::string& url) {
  return call<wire::OpenURL>(channel_, {.url = url}).has_value();
}

bool SimSystem::isApplicationInstalled(const std::string& bundleIdentifier) {
  std::optional<wire::ApplicationInstalled::Reply> reply =
      call<wire::ApplicationInstalled>(channel_, {.identifier = bundleIdentifier});
  return reply && reply->installed;
}

}  // namespace vt::platform::simulator
