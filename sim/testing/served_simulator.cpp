/*
 * Runs the server on its own thread from construction to destruction, listening before that thread
 * starts.
 */
#include "sim/testing/served_simulator.h"

namespace vt::sim {

Served::Served(Scenario scenario) : simulator(std::move(scenario)), server(simulator) {
  listening = server.listen(folder.path("vtsim.sock"));
  thread = std::thread([this] { server.run(); });
}

Served::~Served() {
  // join() waits for run() to return, so stop() comes first.
  server.stop();
  thread.join();
}

platform::simulator::SimChannel Served::channel() const {
  return platform::simulator::SimChannel(folder.path("vtsim.sock"));
}

}  // namespace vt::sim
