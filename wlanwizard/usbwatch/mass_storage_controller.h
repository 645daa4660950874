#pragma once
// Takes a label printer out of storage mode. In that mode the machine shows up on USB as a
// storage drive whose volume carries its model name (without the maker's name); writing the
// release command into the control file "ZEZEVE.PRN" on that volume makes it come back as a
// printer. Volumes are looked for under the platform's mount roots (platform::System's
// volumeFolders: /media/USER and /run/media/USER on Linux). No state.

#include <optional>
#include <string>
#include <vector>

#include "foundation/value.h"

namespace vt {

class massStorageController {
 public:
  // The name with every "Vantrel " removed.
  static std::optional<std::string> deleteVendorModelName(
      const std::optional<std::string>& modelName);
  // ROOT/VOLUME/ZEZEVE.PRN under the first mount root where it exists, else under the first
  // root. None without a name, without mount roots, or for a volume name that is not one plain
  // path component (empty, ".", "..", or holding "/").
  static std::optional<std::string> massStorageControlFilePath(
      const std::optional<std::string>& modelName);
  // 512 bytes: zeros, with ESC "i" "a" 0x01 ESC "i" "U" "f" at offset 502.
  static Data getReleaseCommand();
  // Writes the data over the file's content, in place (the machine watches that very file).
  // Only an existing regular file whose folder is not a link is written; a link, a FIFO, a
  // device or a missing file gives false and is left as it is. Never blocks on what it opens.
  static bool overRideFile(const std::optional<std::string>& path, const std::optional<Data>& data);
  static bool isDetectMassStorageDevice(const std::optional<std::string>& modelName);
  static bool isDetectMassStorageDevices(const std::optional<std::vector<std::string>>& modelNames);
  // True when there is nothing to release or the command was written; false without a name or
  // when the write fails.
  static bool releaseMassStorageMode(const std::optional<std::string>& modelName);
  // Each name in turn, stopping at the first failure; false without a list, true for an empty one.
  static bool releaseMassStorageModes(const std::optional<std::vector<std::string>>& modelNames);
};

}  // namespace vt
