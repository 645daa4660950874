/*
 * Starts programs through posix_spawn and turns their wait statuses into ProcessResult. A pid from
 * startProcess belongs to the caller, who has to collect it with waitProcess, or with pollProcess
 * until that gives a result; otherwise the ended child stays a zombie. The two run functions do
 * both halves themselves, and the capturing one empties the child's output pipe before it waits.
 */
#include "foundation/process.h"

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
  std::vector<char*> argv;
  // posix_spawn wants non-const pointers but leaves the strings alone. They borrow from program
  // and arguments, which outlive the call.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (group == ProcessGroup::OwnGroup) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means the child's own pid, which is not known yet.
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  pid_t pid = 0;
  bool isPath = program.find('/') != std::string::npos;
  int rc = isPath ? posix_spawn(&pid, program.c_str(), actions, &attributes, argv.data(), environ)
                  : posix_spawnp(&pid, program.c_str(), actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  // The spawn functions return the error number instead of setting errno.
  if (rc != 0) return std::nullopt;
  return pid;
}

}  // namespace

std::optional<pid_t> startProcess(const std::string& program, const std::vector<std::string>& arguments,
                                  ProcessGroup group) {
  return spawn(program, arguments, nullptr, group);
}

namespace {
ProcessResult resultOf(int status) {
  ProcessResult result;
  result.started = true;
  // "exit 3" gives exitStatus 3 and signal 0; death by SIGTERM leaves exitStatus at -1 and sets
  // signal to 15.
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
  if (r == 0) return std::nullopt;
  // waitpid failed, for example because the child was already collected: the result then has
  // started false.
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

ProcessResult runProcessCapturingOutput(const std::string& program, const std::vector<std::string>& arguments,
                                        std::string& output) {
  output.clear();
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the child; the copy dup2 makes on standard output
  // lacks the flag and survives.
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  auto pid = spawn(program, arguments, &actions);
  posix_spawn_file_actions_destroy(&actions);
  // Without this the parent would itself hold a write end, and the read loop would never see end
  // of file.
  close(fds[1]);
  if (!pid) {
    close(fds[0]);
    return {};
  }
  char buffer[4096];
  while (true) {
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  // Waiting before the pipe is drained could deadlock, with the child blocked on a full pipe.
  return waitProcess(*pid);
}

}  // namespace vt
