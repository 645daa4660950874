#pragma once
// Starting programs with an argument vector (never through a shell) and waiting for them.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vt {

struct ProcessResult {
  bool started = false;  // false: the program could not be started at all
  int exitStatus = -1;   // the exit status when it ended normally
  int signal = 0;        // the signal that ended it, else 0
  bool exitedNormally() const { return started && signal == 0; }
};

enum class ProcessGroup {
  Inherited,  // the program joins the caller's process group
  OwnGroup,   // the program leads a group of its own (its pid), which the programs it starts join
};

// program is a path (containing "/") or a name looked up in PATH. argv[0] is the program.
std::optional<pid_t> startProcess(const std::string& program, const std::vector<std::string>& arguments,
                                  ProcessGroup group = ProcessGroup::Inherited);
ProcessResult waitProcess(pid_t pid);
// Without waiting: none while the process runs; its result once it has ended (collected then).
std::optional<ProcessResult> pollProcess(pid_t pid);
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments);
// Runs the program and collects what it writes on standard output.
ProcessResult runProcessCapturingOutput(const std::string& program, const std::vector<std::string>& arguments,
                                        std::string& output);
// The same, and what it writes on standard error in errorOutput.
ProcessResult runProcessCapturingOutput(const std::string& program, const std::vector<std::string>& arguments,
                                        std::string& output, std::string& errorOutput);

}  // namespace vt
