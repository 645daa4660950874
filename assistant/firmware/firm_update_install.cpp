/*
 * Turns a tool's download address into a file path in the Downloads folder and, once the image is
 * saved there, runs the package inside it. openPackage leads the second half: it makes a mount
 * folder, lets openDMG mount the image, looks for the package in the volume, launches it and
 * unmounts. filePath serves twice, first to find the volume below the mount folder and then to
 * find the package in the volume. An empty path stands for failure between these steps.
 */
#include "assistant/firmware/firm_update_install.h"

#include <dirent.h>

#include <memory>

#include "assistant/firmware/private_folder.h"
#include "assistant/install/command_util.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/path.h"
#include "platform/system.h"

namespace vt {
namespace {

constexpr char kMountFolderName[] = "DmgInfo";

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes an escape only when two hex digits follow; any other "%" is kept as it stands. "%2E"
// gives 2 * 16 + 14 = 46, which is ".", while "100%" is unchanged.
std::string percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
        hexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> FirmUpdateInstall::downloadPathForURL(const std::string& downloadURL) {
  // Cut first, so that a slash or "://" in the query cannot be taken for part of the path.
  std::string address = downloadURL.substr(0, downloadURL.find_first_of("?#"));
  std::size_t scheme = address.find("://");
  std::size_t pathStart =
      scheme == std::string::npos ? std::string::npos : address.find('/', scheme + 3);
  if (pathStart == std::string::npos) return std::nullopt;
  std::string path = address.substr(pathStart);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Decoded after the split, so an escaped slash stays inside the name, where the check below
  // finds it: "..%2F..%2F.bashrc" becomes "../../.bashrc" and is refused.
  std::string name = percentDecoded(pathLastComponent(path));
  // The name comes from outside: it must not lead out of the Downloads folder.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  return pathAppendComponent(platform::system().downloadsFolder(), name);
}

bool FirmUpdateInstall::makeDownloadFolder(const std::string& path) {
  std::string folder = pathDeletingLastComponent(path);
  if (makeDirectories(folder)) return true;
  logFormat("! no folder for the firmware update tool at %s", folder.c_str());
  return false;
}

// The order is that of readdir, which does not sort: with several visible entries, whichever is
// listed first is taken.
std::string FirmUpdateInstall::filePath(const std::string& folder) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return {};
  while (dirent* entry = readdir(dir.get())) {
    if (entry->d_name[0] != '.') return pathAppendComponent(folder, entry->d_name);
  }
  return {};
}

std::string FirmUpdateInstall::openDMG(const std::string& imagePath, const std::string& mountRoot) {
  // The outcome is read from the folder: with nothing visible below mountRoot, the caller gets an
  // empty path.
  CommandUtil::mountDMG(imagePath, mountRoot);
  return filePath(mountRoot);
}

bool FirmUpdateInstall::openPackage(const std::string& imagePath) {
  // Lives until the function returns, so the mount folder's parent outlasts the unmount on the
  // last lines.
  PrivateFolder folder("VtFirmUpdateImage");
  std::string mountRoot = folder.pathFor(kMountFolderName);
  if (mountRoot.empty() || !CommandUtil::makeDir(mountRoot)) return false;
  std::string volume = openDMG(imagePath, mountRoot);
  if (volume.empty()) {
    logLine("! firmware update image gave no volume");
    return false;
  }
  std::string package = filePath(volume);
  if (package.empty()) {
    logLine("! firmware update image holds no package");
  } else {
    CommandUtil::launchPKG(package);
  }
  // Reached with or without a package, since a volume is mounted in both cases.
  CommandUtil::unmountDMG(volume);
  return !package.empty();
}

}  // namespace vt
