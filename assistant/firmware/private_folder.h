#pragma once
// A folder below /tmp made for one run (mkdtemp, mode 0700), so that no other user can plant a
// file or a link at the names used inside it. It is removed with its content when released;
// links inside are removed, never followed.

#include <string>

namespace vt {

class PrivateFolder {
 public:
  // prefix names the folder: "/tmp/<prefix>.XXXXXX".
  explicit PrivateFolder(const std::string& prefix);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // Empty when the folder could not be made.
  const std::string& path() const { return path_; }
  // The folder followed by "/" and name; empty when the folder could not be made.
  std::string pathFor(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace vt
