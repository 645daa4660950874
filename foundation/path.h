#pragma once
// Text operations on file paths ("/"-separated); none of them touches the file system.

#include <string>
#include <string_view>
#include <vector>

namespace vt {

// Collapses repeated "/", removes "." components, resolves ".." against the preceding
// component and drops a trailing "/" (the root stays "/").
std::string pathNormalise(std::string_view path);
// Joins with exactly one "/" between the two parts.
std::string pathAppendComponent(std::string_view path, std::string_view component);
// relative below folder, normalised; empty when its ".." climb out of folder (links are not
// looked at: see pathInsideFolder for that).
std::string pathAppendingWithin(std::string_view folder, std::string_view relative);
// Everything before the last component ("/a/b" gives "/a", "/a" gives "/", "a" gives "").
std::string pathDeletingLastComponent(std::string_view path);
std::string pathDeletingLastComponents(std::string_view path, int count);
std::string pathLastComponent(std::string_view path);
// Components split at "/", empty ones included (so "/a/" gives "", "a", "").
std::vector<std::string> pathSplit(std::string_view path);

}  // namespace vt
