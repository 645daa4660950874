/*
 * Works on paths as plain text. pathNormalise filters the pieces pathSplit yields, and
 * pathAppendingWithin normalises the folder and the joined path alike, so that comparing prefixes
 * tells whether the result stayed below the folder. The functions about the last component cut at
 * the final "/" without normalising, so ".." counts as an ordinary name there.
 */
#include "foundation/path.h"

namespace vt {

std::vector<std::string> pathSplit(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = path.find('/', start);
    // Stored before the end test, so an empty path gives one empty part, not none.
    parts.emplace_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return parts;
}

std::string pathNormalise(std::string_view path) {
  if (path.empty()) return {};
  bool absolute = path.front() == '/';
  std::vector<std::string> kept;
  for (auto& part : pathSplit(path)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A kept ".." cannot be cancelled: "a/../../b" drops a, keeps the second ".." and gives
      // "../b".
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
        continue;
      }
      // The root has no parent, so "/../a" is "/a".
      if (absolute) continue;
    }
    kept.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i) out += '/';
    out += kept[i];
  }
  return out.empty() ? "." : out;
}

std::string pathAppendComponent(std::string_view path, std::string_view component) {
  std::string out(path);
  while (!component.empty() && component.front() == '/') component.remove_prefix(1);
  if (out.empty()) return std::string(component);
  if (out.back() != '/') out += '/';
  out += component;
  return out;
}

std::string pathAppendingWithin(std::string_view folder, std::string_view relative) {
  std::string outer = pathNormalise(folder);
  // Judged by where it ends: "a/../../R/a" under "/m/R" leaves and comes back, which passes. The
  // "/" asked for after the prefix keeps "/m/R2" from counting as below "/m/R".
  std::string full = pathNormalise(pathAppendComponent(outer, relative));
  // An empty folder is the current one: what stays there neither climbs nor starts at the root.
  bool within = outer.empty()
                    ? full != ".." && !full.starts_with("../") && !full.starts_with("/")
                    : full == outer || outer == "/" ||
                          (full.size() > outer.size() && full.compare(0, outer.size(), outer) == 0 &&
                           full[outer.size()] == '/');
  return within ? full : std::string();
}

std::string pathDeletingLastComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  // Without this case "/a" would give "" instead of the root.
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string pathDeletingLastComponents(std::string_view path, int count) {
  std::string out(path);
  // A count beyond the depth settles at "/" or "", which give themselves.
  for (int i = 0; i < count; ++i) out = pathDeletingLastComponent(out);
  return out;
}

std::string pathLastComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path == "/") return "/";
  std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace vt
