#pragma once
// The --simulator SOCKET option of the subcommands that can ask vtsim's machines instead of
// this computer's.

#include <string>

namespace vtdiag {

// Installs the simulator's backends for the rest of the run. False, with the reason on standard
// error, when no simulator answers at the socket.
bool useSimulator(const std::string& socketPath);

}  // namespace vtdiag
