/*
 * Starts child programs with posix_spawn and turns their wait status into a ProcessResult. Each
 * start goes through spawn(), with file actions when output is captured, and the status of a
 * collected child goes through resultOf(). A pid from startProcess is to be collected once, by
 * waitProcess or by a pollProcess that finds it ended, since waitpid hands out a child's final
 * status a single time. The run functions do both steps themselves.
 */
#include "foundation/process.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace vt {

namespace {

std::optional<pid_t> spawn(const std::string& program, const std::vector<std::string>& arguments,
                           const posix_spawn_file_actions_t* actions,
                           ProcessGroup group = ProcessGroup::Inherited) {
  // The pointers borrow the strings of program and arguments, which outlive the spawn call. The
  // casts are there because posix_spawn takes its argument vector as char* const[].
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (group == ProcessGroup::OwnGroup) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 asks for a new group whose id is the child's own pid.
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  pid_t pid = 0;
  bool isPath = program.find('/') != std::string::npos;
  int rc = isPath ? posix_spawn(&pid, program.c_str(), actions, &attributes, argv.data(), environ)
                  : posix_spawnp(&pid, program.c_str(), actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns its error number instead of setting errno.
  if (rc != 0) return std::nullopt;
  return pid;
}

}  // namespace

std::optional<pid_t> startProcess(const std::string& program, const std::vector<std::string>& arguments,
                                  ProcessGroup group) {
  return spawn(program, arguments, nullptr, group);
}

namespace {
// The field that does not apply keeps its default: "exit 3" gives exitStatus 3 and signal 0, an
// end by SIGTERM gives exitStatus -1 and signal 15.
ProcessResult resultOf(int status) {
  ProcessResult result;
  result.started = true;
  if (WIFEXITED(status)) {
    result.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}
}  // namespace

std::optional<ProcessResult> pollProcess(pid_t pid) {
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  // With WNOHANG, 0 means the child still runs. An error, such as a pid already collected, becomes
  // a result with started false, so a caller that polls until it gets a result does not go on
  // forever.
  if (r == 0) return std::nullopt;
  if (r != pid) return ProcessResult{};
  return resultOf(status);
}

ProcessResult waitProcess(pid_t pid) {
  ProcessResult result;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r != pid) return result;
  return resultOf(status);
}

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments) {
  auto pid = startProcess(program, arguments);
  if (!pid) return {};
  return waitProcess(*pid);
}

namespace {

// Runs the program with its standard output, and its standard error when errorOutput is given,
// on pipes read until both close (together, so that neither fills while the other is read).
ProcessResult runCapturing(const std::string& program, const std::vector<std::string>& arguments,
                           std::string& output, std::string* errorOutput) {
  output.clear();
  if (errorOutput) errorOutput->clear();
  int out[2];
  int err[2] = {-1, -1};
  // Close-on-exec keeps the pipe's own descriptors out of the child. The copies that dup2 makes on
  // standard output and error do not carry the flag, so those stay open there.
  if (pipe2(out, O_CLOEXEC) != 0) return {};
  if (errorOutput && pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return {};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  if (errorOutput) posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  auto pid = spawn(program, arguments, &actions);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to drop its write ends: a read reports end of file only when no writer is left,
  // so the loop below would otherwise never finish.
  close(out[1]);
  if (errorOutput) close(err[1]);
  std::vector<pollfd> open{{out[0], POLLIN, 0}};
  if (errorOutput) open.push_back({err[0], POLLIN, 0});
  std::string* sinks[] = {&output, errorOutput};
  char buffer[4096];
  // When nothing was started, the pipes count as ended and the loop is skipped.
  std::size_t ended = pid ? 0 : open.size();
  while (ended < open.size()) {
    if (poll(open.data(), open.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t i = 0; i < open.size(); ++i) {
      // revents may hold POLLHUP without POLLIN; the read then returns 0 and the pipe is closed
      // below.
      if (open[i].fd < 0 || open[i].revents == 0) continue;
      ssize_t n = read(open[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      close(open[i].fd);
      open[i].fd = -1;  // poll passes over it from now on
      ++ended;
    }
  }
  // Closes what the loop did not: both read ends after a failed start, or those still open after a
  // failed poll.
  for (const pollfd& p : open) {
    if (p.fd >= 0) close(p.fd);
  }
  if (!pid) return {};
  // Waiting comes after reading, because a child blocked on a full pipe would never end.
  return waitProcess(*pid);
}

}  // namespace

ProcessResult runProcessCapturingOutput(const std::string& program, const std::vector<std::string>& arguments,
                                        std::string& output) {
  return runCapturing(program, arguments, output, nullptr);
}

ProcessResult runProcessCapturingOutput(const std::string& program, const std::vector<std::string>& arguments,
                                        std::string& output, std::string& errorOutput) {
  return runCapturing(program, arguments, output, &errorOutput);
}

}  // namespace vt
