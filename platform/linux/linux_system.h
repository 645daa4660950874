#pragma once
// The System backend for Linux desktops: os-release, the locale, XDG folders, pkexec with
// apt-get for packages, udisksctl for disk images, xdg-open for URLs, desktop entries for
// installed applications.

#include <string>

#include "platform/system.h"

namespace vt::platform {

class LinuxSystem : public System {
 public:
  explicit LinuxSystem(std::string osReleasePath = "/etc/os-release") : osReleasePath_(std::move(osReleasePath)) {}

  std::string osVersion() override;
  Locale locale() override;
  std::vector<std::string> preferredLanguages() override;
  std::string computerName() override;
  std::string homeFolder() override;
  std::string machineCachesFolder() override { return "/var/cache"; }
  std::string userDataFolder() override;
  std::string userCacheFolder() override;
  std::string userStateFolder() override;
  std::string downloadsFolder() override;
  std::vector<std::string> volumeFolders() override;
  void runPackageInstaller(const std::string& packagePath) override;
  void mountDiskImage(const std::string& imagePath, const std::string& mountFolder) override;
  void unmountDiskImage(const std::string& path) override;
  bool openURL(const std::string& url) override;
  bool isApplicationInstalled(const std::string& bundleIdentifier) override;

 private:
  std::string osReleasePath_;
};

// Parses a locale name such as "ja_JP.UTF-8" or "zh_TW@variant"; "C" and "POSIX" read as en_US.
Locale parseLocaleName(const std::string& name);
// The value of a KEY=value line of an os-release or user-dirs style file, quotes removed.
std::string shellStyleValue(const std::string& content, const std::string& key);

}  // namespace vt::platform
