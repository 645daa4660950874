#pragma once
// The steps after the update tool's download: the image is saved in the user's Downloads folder
// under the last path component of its address, mounted below a "DmgInfo" folder private to the
// run, the package it holds is run in the package installer (which is waited for), and the image
// is unmounted again.

#include <optional>
#include <string>

namespace vt {

class FirmUpdateInstall {
 public:
  // "<Downloads>/<name>" for the last path component of the address (query and fragment left
  // out, percent escapes decoded); none when that is no plain file name.
  static std::optional<std::string> downloadPathForURL(const std::string& downloadURL);
  // Makes the folder the download is saved in (the Downloads folder); false when it cannot be had.
  static bool makeDownloadFolder(const std::string& path);

  // The folder followed by the first entry of its listing whose name does not begin with ".";
  // empty when it has none.
  static std::string filePath(const std::string& folder);
  // Mounts the image below mountRoot and returns the mounted volume's folder (empty for none).
  static std::string openDMG(const std::string& imagePath, const std::string& mountRoot);
  // Mounts, runs the package and waits for the installer, unmounts. False when the image gave no
  // volume or the volume no package: nothing was installed.
  static bool openPackage(const std::string& imagePath);
};

}  // namespace vt
