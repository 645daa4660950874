#include "foundation/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "foundation/path.h"

namespace vt {

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  // An empty file sets the fail bit on out alone, so it still comes back as empty text.
  if (in.bad()) return std::nullopt;
  return out.str();
}

std::optional<std::string> readRegularFile(const std::string& path, std::size_t maxBytes) {
  // Non-blocking, so that opening a pipe without a writer returns at once and the type check below
  // can refuse it.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat st;
  std::optional<std::string> content;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= maxBytes) {
    // The file may grow while it is read: one byte more than the limit tells.
    std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    bool failed = false;
    while (got < bytes.size()) {
      ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failed = true;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
      // With a limit of 100 and a file of 10 bytes, the buffer starts at 11; if it fills, it grows
      // to 22, 44, 88 and then 101, and a full 101 means too long.
      if (got == bytes.size() && got <= maxBytes) bytes.resize(std::min(maxBytes + 1, got * 2));
    }
    if (!failed && got <= maxBytes) {
      bytes.resize(got);
      content = std::move(bytes);
    }
  }
  close(fd);
  return content;
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, mode_t mode) {
  std::string folder = pathDeletingLastComponent(path);
  // The temporary file sits in the target's folder because rename cannot cross file systems.
  std::string tmpl = pathAppendComponent(folder.empty() ? "." : folder, "." + pathLastComponent(path) + ".XXXXXX");
  int fd = mkstemp(tmpl.data());
  if (fd < 0) return false;
  // mkstemp creates the file for its owner alone; fchmod sets the mode whatever the umask.
  bool ok = fchmod(fd, mode) == 0;
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (ok && left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The bytes must reach the disk before the new name points to them. The calls stand left of "ok"
  // so that they run after a failed write too.
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(tmpl.c_str(), path.c_str()) == 0;
  if (!ok) unlink(tmpl.c_str());
  return ok;
}

bool moveFileWithoutReplacing(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These two errors mean the flag or the call is unsupported; others, such as an existing target,
  // are final.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a hard link also refuses an existing target.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  if (unlink(from.c_str()) == 0) return true;
  // The old name could not be removed, so the new one is taken back and the file keeps one name.
  unlink(to.c_str());
  return false;
}

bool fileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string resolvedPath(const std::string& path) {
  std::string existing = pathNormalise(path.empty() ? "." : path);
  std::vector<std::string> missing;  // components below the part that exists, innermost first
  for (;;) {
    if (char* real = realpath(existing.c_str(), nullptr)) {
      std::string out = real;
      std::free(real);
      // For /tmp/a/b where just /tmp exists, the list holds b, a; going backwards restores
      // /tmp/a/b.
      for (auto it = missing.rbegin(); it != missing.rend(); ++it) out = pathAppendComponent(out, *it);
      return out;
    }
    struct stat st;
    if (errno != ENOENT || lstat(existing.c_str(), &st) == 0) return {};  // a link that leads nowhere
    if (existing == "/" || existing == ".") return {};
    missing.push_back(pathLastComponent(existing));
    existing = pathDeletingLastComponent(existing);
    if (existing.empty()) existing = ".";
  }
}

bool pathIsWithin(const std::string& path, const std::string& folder) {
  std::string inner = resolvedPath(path);
  std::string outer = resolvedPath(folder);
  if (inner.empty() || outer.empty()) return false;
  // The root already ends in the slash that the test below looks for after the folder's name.
  if (outer == "/" || inner == outer) return true;
  // The slash test keeps /data/ab from counting as inside /data/a.
  return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 && inner[outer.size()] == '/';
}

std::string pathInsideFolder(const std::string& folder, const std::string& relative) {
  std::string full = pathAppendingWithin(folder, relative);
  return !full.empty() && pathIsWithin(full, folder) ? full : std::string();
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool makeDirectories(const std::string& path, mode_t mode) {
  if (path.empty()) return false;
  if (isDirectory(path)) return true;
  std::string parent = pathDeletingLastComponent(path);
  if (!parent.empty() && parent != path && !makeDirectories(parent, mode)) return false;
  // Another process may have made the folder since the check above, which counts as success.
  return mkdir(path.c_str(), mode) == 0 || (errno == EEXIST && isDirectory(path));
}

}  // namespace vt
