/*
 * Records installer and disk image calls as program and arguments instead of starting anything,
 * and keeps opened URLs in a list of their own. One mutex guards both lists, and readers get
 * copies. The answers a test sets are plain public fields outside that mutex, so they should be
 * set before other threads ask.
 */
#include "platform/fake/fake_system.h"

#include <algorithm>

namespace vt::platform {

FakeSystem::FakeSystem() : previous_(setSystem(this)) {}

FakeSystem::~FakeSystem() { setSystem(previous_); }

void FakeSystem::record(Run run) {
  std::lock_guard<std::mutex> g(mutex_);
  runs_.push_back(std::move(run));
}

std::vector<FakeSystem::Run> FakeSystem::runs() const {
  std::lock_guard<std::mutex> g(mutex_);
  return runs_;
}

std::vector<std::string> FakeSystem::openedURLs() const {
  std::lock_guard<std::mutex> g(mutex_);
  return urls_;
}

// The package installer is recorded with the argument vector the Linux backend starts.
void FakeSystem::runPackageInstaller(const std::string& packagePath) {
  record({"pkexec", {"apt-get", "install", "-y", packagePath}});
}

void FakeSystem::mountDiskImage(const std::string& imagePath, const std::string& mountFolder) {
  record({"mount", {imagePath, mountFolder}});
}

void FakeSystem::unmountDiskImage(const std::string& path) { record({"unmount", {path}}); }

bool FakeSystem::openURL(const std::string& url) {
  // An empty URL is refused and not recorded, so the list holds just the URLs reported as opened.
  if (url.empty()) return false;
  std::lock_guard<std::mutex> g(mutex_);
  urls_.push_back(url);
  return true;
}

bool FakeSystem::isApplicationInstalled(const std::string& bundleIdentifier) {
  return std::find(installedApplications.begin(), installedApplications.end(), bundleIdentifier) !=
         installedApplications.end();
}

}  // namespace vt::platform
