#pragma once
// Small file-system helpers shared by the readers and writers of the suite.

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace vt {

std::optional<std::string> readFile(const std::string& path);
// Writes a temporary file in the same folder, then renames it over path, so that readers see
// the old or the new content and a link planted at path is replaced, never followed.
bool writeFileAtomically(const std::string& path, std::string_view bytes, mode_t mode = 0644);
// Moves from to to unless something exists at to already (the move itself refuses, so nothing
// that appears meanwhile is replaced); false when nothing was moved.
bool moveFileWithoutReplacing(const std::string& from, const std::string& to);
bool fileExists(const std::string& path);
bool isDirectory(const std::string& path);
// Creates the folder with its missing parents; true when it exists afterwards.
bool makeDirectories(const std::string& path, mode_t mode = 0755);

}  // namespace vt
