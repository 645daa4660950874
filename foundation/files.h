#pragma once
// Small file-system helpers shared by the readers and writers of the suite.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace vt {

std::optional<std::string> readFile(const std::string& path);
// The content of a regular file (a link is followed to one) of at most maxBytes; none for a
// missing file, anything else (a FIFO, a device, a folder) or a larger file. Never blocks on
// what it opens.
std::optional<std::string> readRegularFile(const std::string& path, std::size_t maxBytes);
// Writes a temporary file in the same folder, then renames it over path, so that readers see
// the old or the new content and a link planted at path is replaced, never followed.
bool writeFileAtomically(const std::string& path, std::string_view bytes, mode_t mode = 0644);
// Moves from to to unless something exists at to already (the move itself refuses, so nothing
// that appears meanwhile is replaced); false when nothing was moved.
bool moveFileWithoutReplacing(const std::string& from, const std::string& to);
bool fileExists(const std::string& path);
// The path with "..", "." and every link resolved; the part that does not exist is appended as
// it stands. Empty when a link on the way cannot be resolved (a dangling or looping link).
std::string resolvedPath(const std::string& path);
// True when path, resolved, is folder (resolved) or lies below it.
bool pathIsWithin(const std::string& path, const std::string& folder);
// relative below folder, normalised; empty when the result, with ".." and links resolved, lies
// outside folder. For paths formed from what a medium or a bundle says.
std::string pathInsideFolder(const std::string& folder, const std::string& relative);
bool isDirectory(const std::string& path);
// Creates the folder with its missing parents; true when it exists afterwards.
bool makeDirectories(const std::string& path, mode_t mode = 0755);

}  // namespace vt
