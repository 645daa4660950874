#pragma once
// A System for unit tests: values set by the test, and a record of every program it would run.

#include <mutex>
#include <string>
#include <vector>

#include "platform/system.h"

namespace vt::platform {

class FakeSystem : public System {
 public:
  FakeSystem();   // installs itself as the process's System
  ~FakeSystem() override;  // and restores the previous one

  // What a real backend would have started: the program and its arguments, in order.
  struct Run {
    std::string program;
    std::vector<std::string> arguments;
    bool operator==(const Run&) const = default;
  };
  std::vector<Run> runs() const;
  std::vector<std::string> openedURLs() const;

  std::string version;
  Locale currentLocale{"en", "US"};
  std::vector<std::string> languages{"en"};
  std::string name = "Test Computer";
  std::string root;  // every folder lies under it
  std::vector<std::string> installedApplications;

  std::string osVersion() override { return version; }
  Locale locale() override { return currentLocale; }
  std::vector<std::string> preferredLanguages() override { return languages; }
  std::string computerName() override { return name; }
  std::string homeFolder() override { return root + "/home"; }
  std::string machineCachesFolder() override { return root + "/var/cache"; }
  std::string userDataFolder() override { return root + "/home/.local/share"; }
  std::string userCacheFolder() override { return root + "/home/.cache"; }
  std::string userStateFolder() override { return root + "/home/.local/state"; }
  std::string downloadsFolder() override { return root + "/home/Downloads"; }
  std::vector<std::string> volumeFolders() override { return {root + "/media/user"}; }
  void runPackageInstaller(const std::string& packagePath) override;
  void mountDiskImage(const std::string& imagePath, const std::string& mountFolder) override;
  void unmountDiskImage(const std::string& path) override;
  bool openURL(const std::string& url) override;
  bool isApplicationInstalled(const std::string& bundleIdentifier) override;

 private:
  void record(Run run);
  mutable std::mutex mutex_;
  std::vector<Run> runs_;
  std::vector<std::string> urls_;
  System* previous_;
};

}  // namespace vt::platform
