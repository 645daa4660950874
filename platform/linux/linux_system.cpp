/*
 * Answers questions about the desktop from environment variables, the user database and small text
 * files, and passes package, disk image and URL work to command-line tools. The small helpers feed
 * the methods: an unset variable reads as an empty string, and the folder lookups build on that.
 * Missing files or variables lead to a fallback or an empty string, not to an error. Unmounting a
 * disk image finds its device again from the mount table, so nothing is remembered between
 * mounting and unmounting.
 */
#include "platform/linux/linux_system.h"

#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>

#include "foundation/ascii.h"
#include "foundation/files.h"
#include "foundation/path.h"
#include "foundation/process.h"

namespace vt::platform {
namespace {

std::string environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// HOME wins over the user database, so a process started with a changed HOME follows it. The root
// folder is used only when the database has no entry for the user.
std::string userHomeFolder() {
  std::string home = environment("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir;
  return "/";
}

std::string userName() {
  if (const passwd* pw = getpwuid(getuid())) return pw->pw_name;
  return environment("USER");
}

std::string xdgFolder(const char* variable, const char* fallbackUnderHome) {
  std::string v = environment(variable);
  // The XDG rules ignore relative paths.
  if (!v.empty() && v.front() == '/') return v;
  return pathAppendComponent(userHomeFolder(), fallbackUnderHome);
}

// The line of a mount-tool report that names a path after a marker ("... at /media/x.").
std::string pathAfter(const std::string& text, const std::string& marker) {
  // With " at " as the marker, "Mounted /dev/loop0 at /media/x." gives /media/x: the text after
  // the first marker, up to the line's end, without trailing dots and spaces.
  auto at = text.find(marker);
  if (at == std::string::npos) return {};
  std::string rest = text.substr(at + marker.size());
  auto end = rest.find_first_of("\n");
  rest = rest.substr(0, end);
  while (!rest.empty() && (rest.back() == '.' || rest.back() == ' ')) rest.pop_back();
  return rest;
}

// The device mounted at the folder, from the kernel's mount table.
std::string mountedDevice(const std::string& mountPoint) {
  auto mounts = readFile("/proc/self/mounts");
  if (!mounts) return {};
  std::istringstream in(*mounts);
  std::string device, point, rest;
  // Device and mount point are the first two fields; getline takes the remaining ones so that the
  // next round starts on a new line.
  while (in >> device >> point && std::getline(in, rest)) {
    if (point == mountPoint) return device;
  }
  return {};
}

}  // namespace

std::string shellStyleValue(const std::string& content, const std::string& key) {
  std::istringstream in(content);
  std::string line;
  while (std::getline(in, line)) {
    // The equals sign is part of the match, so a search for VERSION passes over VERSION_ID=12. The
    // first matching line wins.
    if (line.rfind(key + "=", 0) != 0) continue;
    std::string v = line.substr(key.size() + 1);
    // Quotes are removed only as a matching pair. The length check keeps a single quote character
    // from counting as both ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    return v;
  }
  return {};
}

Locale parseLocaleName(const std::string& name) {
  // Encoding and variant are cut first, so C.UTF-8 becomes C and takes the en_US branch below.
  std::string base = name.substr(0, name.find_first_of(".@"));
  if (base.empty() || base == "C" || base == "POSIX") return {"en", "US"};
  auto underscore = base.find('_');
  Locale l{base.substr(0, underscore), underscore == std::string::npos ? "" : base.substr(underscore + 1)};
  l.language = asciiLowercase(l.language);
  return l;
}

std::string LinuxSystem::osVersion() {
  auto content = readFile(osReleasePath_);
  return content ? shellStyleValue(*content, "VERSION_ID") : "";
}

Locale LinuxSystem::locale() {
  // LC_ALL overrides LC_MESSAGES, which overrides LANG; an empty variable counts as unset.
  for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string name = environment(v);
    if (!name.empty()) return parseLocaleName(name);
  }
  return {"en", "US"};
}

std::vector<std::string> LinuxSystem::preferredLanguages() {
  std::vector<std::string> out;
  std::istringstream list(environment("LANGUAGE"));
  std::string item;
  while (std::getline(list, item, ':')) {
    if (!item.empty()) out.push_back(parseLocaleName(item).language);
  }
  // The locale's own language closes the list, so it is never empty: LANGUAGE=de:fr with
  // LC_ALL=en_US gives de, fr, en. Duplicates stay.
  out.push_back(locale().language);
  return out;
}

std::string LinuxSystem::computerName() {
  if (auto info = readFile("/etc/machine-info")) {
    std::string pretty = shellStyleValue(*info, "PRETTY_HOSTNAME");
    if (!pretty.empty()) return pretty;
  }
  // The zeroed buffer and the length of one less keep a terminating zero even if the name fills
  // the space.
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) == 0) return name;
  return {};
}

std::string LinuxSystem::homeFolder() { return userHomeFolder(); }
std::string LinuxSystem::userDataFolder() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }
std::string LinuxSystem::userCacheFolder() { return xdgFolder("XDG_CACHE_HOME", ".cache"); }
std::string LinuxSystem::userStateFolder() { return xdgFolder("XDG_STATE_HOME", ".local/state"); }

std::string LinuxSystem::downloadsFolder() {
  std::string config = xdgFolder("XDG_CONFIG_HOME", ".config");
  if (auto dirs = readFile(pathAppendComponent(config, "user-dirs.dirs"))) {
    std::string v = shellStyleValue(*dirs, "XDG_DOWNLOAD_DIR");
    // $HOME/Downloads is the usual form of an entry; its first five characters give way to the
    // real home folder. A value that is still not absolute is ignored.
    if (v.rfind("$HOME", 0) == 0) v = userHomeFolder() + v.substr(5);
    if (!v.empty() && v.front() == '/') return v;
  }
  return pathAppendComponent(userHomeFolder(), "Downloads");
}

std::vector<std::string> LinuxSystem::volumeFolders() {
  std::string user = userName();
  return {pathAppendComponent("/media", user), pathAppendComponent("/run/media", user)};
}

void LinuxSystem::runPackageInstaller(const std::string& packagePath) {
  runProcess("pkexec", {"apt-get", "install", "-y", packagePath});
}

void LinuxSystem::mountDiskImage(const std::string& imagePath, const std::string& mountFolder) {
  // udisks picks the mount point itself; a link of the same name in mountFolder leads to it.
  std::string report;
  runProcessCapturingOutput("udisksctl", {"loop-setup", "--no-user-interaction", "-f", imagePath}, report);
  std::string device = pathAfter(report, " as ");
  if (device.rfind("/dev/", 0) != 0) return;
  runProcessCapturingOutput("udisksctl", {"mount", "--no-user-interaction", "-b", device}, report);
  std::string mountPoint = pathAfter(report, " at ");
  if (mountPoint.empty() || mountPoint.front() != '/') return;
  makeDirectories(mountFolder);
  std::string link = pathAppendComponent(mountFolder, pathLastComponent(mountPoint));
  symlink(mountPoint.c_str(), link.c_str());
}

void LinuxSystem::unmountDiskImage(const std::string& path) {
  char resolved[PATH_MAX];
  // The path may be the link that mountDiskImage made, while the mount table names real folders,
  // so it is resolved before the lookup.
  if (!realpath(path.c_str(), resolved)) return;
  // Read before unmounting, because the table entry disappears with the mount and loop-delete
  // still needs the device.
  std::string device = mountedDevice(resolved);
  if (device.empty()) return;
  runProcess("udisksctl", {"unmount", "--no-user-interaction", "-b", device});
  runProcess("udisksctl", {"loop-delete", "--no-user-interaction", "-b", device});
  struct stat st;
  // lstat looks at the link itself, not its target, so a real folder given as the path stays.
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) unlink(path.c_str());
}

bool LinuxSystem::openURL(const std::string& url) {
  if (url.empty()) return false;
  auto pid = startProcess("xdg-open", {url});
  if (!pid) return false;
  // The child must be waited for or it stays a zombie. A detached thread does that, so true means
  // that xdg-open started, not that the URL opened.
  std::thread([p = *pid] { waitProcess(p); }).detach();
  return true;
}

bool LinuxSystem::isApplicationInstalled(const std::string& bundleIdentifier) {
  // The identifier becomes a file name below, so a slash, which could lead out of the applications
  // folder, is refused.
  if (bundleIdentifier.empty() || bundleIdentifier.find('/') != std::string::npos) return false;
  std::vector<std::string> folders = {userDataFolder()};
  std::string dataDirs = environment("XDG_DATA_DIRS");
  if (dataDirs.empty()) dataDirs = "/usr/local/share:/usr/share";
  std::istringstream list(dataDirs);
  std::string item;
  while (std::getline(list, item, ':')) {
    if (!item.empty()) folders.push_back(item);
  }
  for (const auto& folder : folders) {
    if (fileExists(pathAppendComponent(pathAppendComponent(folder, "applications"), bundleIdentifier + ".desktop"))) return true;
  }
  return false;
}

}  // namespace vt::platform
