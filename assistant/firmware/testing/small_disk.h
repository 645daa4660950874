#pragma once
// For tests of downloads that fill the disk: a tmpfs of a few bytes mounted on a folder for the
// test's length. Mounting needs root; where it cannot be had, reason() says why.

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

#include "foundation/files.h"

namespace vt {

class SmallDisk {
 public:
  SmallDisk(const std::string& folder, std::size_t bytes) {
    if (geteuid() != 0) {
      reason_ = "a file system of a given size is mounted only as root";
      return;
    }
    if (!makeDirectories(folder)) {
      reason_ = "no folder " + folder;
      return;
    }
    std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("vt-small-disk", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
              options.c_str()) != 0) {
      reason_ = "no tmpfs could be mounted: " + std::string(std::strerror(errno));
      return;
    }
    folder_ = folder;
  }
  ~SmallDisk() {
    if (!folder_.empty()) umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return !folder_.empty(); }
  const std::string& reason() const { return reason_; }

 private:
  std::string folder_;
  std::string reason_;
};

}  // namespace vt
