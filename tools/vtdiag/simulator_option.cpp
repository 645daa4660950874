#include "tools/vtdiag/simulator_option.h"

#include <cstdio>

#include "platform/simulator/platform_selection.h"
#include "platform/simulator/sim_channel.h"
#include "platform/simulator/sim_requests.h"

namespace vtdiag {

bool useSimulator(const std::string& socketPath) {
  namespace simulator = vt::platform::simulator;
  if (!simulator::call<simulator::wire::Ping>(simulator::SimChannel(socketPath))) {
    std::fprintf(stderr,
                 "vtdiag: no simulator answers at %s (vtsim serve SCENARIO %s starts one)\n",
                 socketPath.c_str(), socketPath.c_str());
    return false;
  }
  vt::platform::installPlatformBackends({vt::platform::PlatformKind::Simulator, socketPath});
  return true;
}

}  // namespace vtdiag
