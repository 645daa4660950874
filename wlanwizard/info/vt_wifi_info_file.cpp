/*
 * Moves the settings file between its path and the ".tmp" path beside it, and holds the one
 * instance published process-wide.
 */
#include "wlanwizard/info/vt_wifi_info_file.h"

#include <atomic>

#include "foundation/files.h"

namespace vt {
namespace {
// Borrowed, not owned: whoever publishes a file must withdraw it before destroying it. Being
// atomic protects the pointer itself, not the life of the object behind it.
std::atomic<VTWiFiInfoFile*> current{nullptr};
}

std::unique_ptr<VTWiFiInfoFile> VTWiFiInfoFile::initWithWiFiInfoPath(
    const std::string& wifiInfoPath) {
  if (wifiInfoPath.empty()) return nullptr;
  return std::unique_ptr<VTWiFiInfoFile>(new VTWiFiInfoFile(wifiInfoPath));
}

VTWiFiInfoFile* VTWiFiInfoFile::processFile() {
  return current.load();
}

void VTWiFiInfoFile::setProcessFile(VTWiFiInfoFile* file) {
  current.store(file);
}

std::string tmpWiFiInfoPathFor(const std::string& wifiInfoPath) {
  return wifiInfoPath + ".tmp";
}

bool VTWiFiInfoFile::moveTmpToWiFiInfo() const {
  return moveFileWithoutReplacing(tmpWiFiInfoPath(), wifiInfoPath_);
}

bool VTWiFiInfoFile::moveWiFiInfoToTmp() const {
  return moveFileWithoutReplacing(wifiInfoPath_, tmpWiFiInfoPath());
}

}  // namespace vt
