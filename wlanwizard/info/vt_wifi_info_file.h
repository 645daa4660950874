#pragma once
// The Wi-Fi settings file of the wizard information. The wizard never writes or reads its
// content; it only moves it aside when the user declines the Mac's settings and back when the
// user accepts them. A move never replaces a file: with something at the target, both stay.

#include <memory>
#include <string>

namespace vt {

// The settings file set aside: its path with ".tmp" appended.
std::string tmpWiFiInfoPathFor(const std::string& wifiInfoPath);

class VTWiFiInfoFile {
 public:
  // None for an empty path.
  static std::unique_ptr<VTWiFiInfoFile> initWithWiFiInfoPath(const std::string& wifiInfoPath);

  // The file held by the Wi-Fi information controller while it lives; none otherwise.
  static VTWiFiInfoFile* processFile();
  static void setProcessFile(VTWiFiInfoFile* file);

  const std::string& wifiInfoPath() const { return wifiInfoPath_; }
  std::string tmpWiFiInfoPath() const { return tmpWiFiInfoPathFor(wifiInfoPath_); }

  // The user accepts the Mac's settings: the file set aside comes back. False when nothing moved.
  bool moveTmpToWiFiInfo() const;
  // The user declines them: the file is set aside. False when nothing moved.
  bool moveWiFiInfoToTmp() const;

 private:
  explicit VTWiFiInfoFile(std::string wifiInfoPath) : wifiInfoPath_(std::move(wifiInfoPath)) {}
  std::string wifiInfoPath_;
};

}  // namespace vt
