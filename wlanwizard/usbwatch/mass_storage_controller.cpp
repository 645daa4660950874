#include "wlanwizard/usbwatch/mass_storage_controller.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/files.h"
#include "foundation/path.h"
#include "platform/system.h"

namespace vt {
namespace {

constexpr char kManufacturerPrefix[] = "Vantrel ";
constexpr char kControlFileName[] = "ZEZEVE.PRN";
constexpr std::size_t kReleaseCommandSize = 512;
// The 8 command bytes fill offsets 502 to 509, which leaves two zeros at the end of the 512.
constexpr std::size_t kCommandOffset = 502;
constexpr std::uint8_t kCommand[] = {0x1B, 0x69, 0x61, 0x01, 0x1B, 0x69, 0x55, 0x66};

}  // namespace

std::optional<std::string> massStorageController::deleteVendorModelName(
    const std::optional<std::string>& modelName) {
  if (!modelName) return std::nullopt;
  std::string name = *modelName;
  const std::string prefix = kManufacturerPrefix;
  // The search resumes where the text was cut, so adjacent prefixes go too: "Vantrel Vantrel ZX"
  // becomes "Vantrel ZX", then "ZX".
  for (std::size_t at = name.find(prefix); at != std::string::npos; at = name.find(prefix, at))
    name.erase(at, prefix.size());
  return name;
}

std::optional<std::string> massStorageController::massStorageControlFilePath(
    const std::optional<std::string>& modelName) {
  std::optional<std::string> volume = deleteVendorModelName(modelName);
  // The name comes from the medium or the command line; it must not lead out of the mount root.
  if (!volume || volume->empty() || *volume == "." || *volume == ".." ||
      volume->find('/') != std::string::npos)
    return std::nullopt;
  std::vector<std::string> roots = platform::system().volumeFolders();
  if (roots.empty()) return std::nullopt;
  for (const std::string& root : roots) {
    std::string path = pathAppendComponent(pathAppendComponent(root, *volume), kControlFileName);
    if (fileExists(path)) return path;
  }
  return pathAppendComponent(pathAppendComponent(roots.front(), *volume), kControlFileName);
}

Data massStorageController::getReleaseCommand() {
  Data command(kReleaseCommandSize, 0);
  std::copy(std::begin(kCommand), std::end(kCommand), command.begin() + kCommandOffset);
  return command;
}

bool massStorageController::overRideFile(const std::optional<std::string>& path,
                                         const std::optional<Data>& data) {
  if (!path || !data) return false;
  // Only the control file itself: an existing regular file right in a folder that is not a
  // link. A link planted as the file or as the volume leads out of the drive, and a FIFO or a
  // device would block the main run loop or act on something else; nothing is created either.
  std::string folder = pathDeletingLastComponent(*path);
  int folderFd = ::open(folder.empty() ? "." : folder.c_str(),
                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folderFd < 0) return false;
  int fd = ::openat(folderFd, pathLastComponent(*path).c_str(),
                    O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  ::close(folderFd);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) == 0;
  const std::uint8_t* p = data->data();
  std::size_t left = data->size();
  while (ok && left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) {
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  // The machine acts on what reaches its drive, not on what sits in the page cache.
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  return ok;
}

bool massStorageController::isDetectMassStorageDevice(const std::optional<std::string>& modelName) {
  std::optional<std::string> path = massStorageControlFilePath(modelName);
  return path && fileExists(*path);
}

bool massStorageController::isDetectMassStorageDevices(
    const std::optional<std::vector<std::string>>& modelNames) {
  if (!modelNames) return false;
  for (const std::string& name : *modelNames) {
    if (isDetectMassStorageDevice(name)) return true;
  }
  return false;
}

bool massStorageController::releaseMassStorageMode(const std::optional<std::string>& modelName) {
  if (!modelName) return false;
  // A name that gives no path, such as "..", is also not detected and therefore counts as
  // released.
  if (!isDetectMassStorageDevice(modelName)) return true;
  return overRideFile(massStorageControlFilePath(modelName), getReleaseCommand());
}

bool massStorageController::releaseMassStorageModes(
    const std::optional<std::vector<std::string>>& modelNames) {
  if (!modelNames) return false;
  for (const std::string& name : *modelNames) {
    // A name without a volume returns true and does not end the loop; only a failed write does.
    if (!releaseMassStorageMode(name)) return false;
  }
  return true;
}

}  // namespace vt
