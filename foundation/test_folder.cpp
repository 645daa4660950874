/*
 * Makes a uniquely named folder under the system's temporary directory and deletes it on
 * destruction.
 */
#include "foundation/test_folder.h"

#include <cstdlib>
#include <filesystem>

namespace vt {

TestFolder::TestFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vt-test-XXXXXX").string();
  // mkdtemp fills in the X's in place, so tmpl then holds the real name; on failure root_ stays
  // empty.
  if (mkdtemp(tmpl.data())) root_ = tmpl;
}

TestFolder::~TestFolder() {
  std::error_code ec;
  if (!root_.empty()) std::filesystem::remove_all(root_, ec);
}

}  // namespace vt
