// vtdiag: looks at one layer of the suite at a time, for support staff and tests.

#include <cstdio>
#include <map>

#include "tools/vtdiag/command.h"

namespace vtdiag {
namespace {

struct Entry {
  std::string usage;
  Command command;
};

std::map<std::string, Entry>& commands() {
  static std::map<std::string, Entry> table;
  return table;
}

int printUsage() {
  std::fprintf(stderr, "usage:\n");
  for (const auto& [name, entry] : commands()) std::fprintf(stderr, "  vtdiag %s\n", entry.usage.c_str());
  return 2;
}

}  // namespace

Registration::Registration(const std::string& name, const std::string& usage, Command command) {
  commands()[name] = Entry{usage, std::move(command)};
}

int usageError(const std::string& message) {
  std::fprintf(stderr, "vtdiag: %s\n", message.c_str());
  return 2;
}

}  // namespace vtdiag

int main(int argc, char** argv) {
  if (argc < 2) return vtdiag::printUsage();
  // A command of two words ("wifi info") has a file of its own, like one of one word.
  if (argc >= 3) {
    auto it = vtdiag::commands().find(std::string(argv[1]) + " " + argv[2]);
    if (it != vtdiag::commands().end())
      return it->second.command(std::vector<std::string>(argv + 3, argv + argc));
  }
  auto it = vtdiag::commands().find(argv[1]);
  if (it == vtdiag::commands().end()) return vtdiag::printUsage();
  return it->second.command(std::vector<std::string>(argv + 2, argv + argc));
}
