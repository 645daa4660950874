#pragma once
// vtdiag subcommands register themselves here, one file each.

#include <functional>
#include <string>
#include <vector>

namespace vtdiag {

// Arguments after the subcommand's name. Returns the exit status.
using Command = std::function<int(const std::vector<std::string>& arguments)>;

// name is one word ("browse") or two ("wifi info"); arguments are those after the name.
struct Registration {
  Registration(const std::string& name, const std::string& usage, Command command);
};

// Prints "vtdiag: message" on standard error and returns 2, the status for bad arguments.
int usageError(const std::string& message);

}  // namespace vtdiag
