#pragma once
// The backends a program runs on, chosen once at its start by the "Platform" resource of its
// bundle (Resources/Platform.plist): "Platform" is "Linux" (also when the resource is missing)
// or "Simulator", whose "SocketPath" names the simulator's Unix socket.

#include <string>

#include "foundation/bundle.h"

namespace vt::platform {

enum class PlatformKind { Linux, Simulator };

struct PlatformChoice {
  PlatformKind kind = PlatformKind::Linux;
  std::string socketPath;  // for the simulator
};

PlatformChoice readPlatformChoice(const Bundle& bundle);

// Installs the chosen backends for the rest of the process (nothing to do for Linux).
void installPlatformBackends(const PlatformChoice& choice);

}  // namespace vt::platform
