#pragma once
// A simulator serving a scenario on a Unix socket of its own, in a test folder, for a test's
// length; the simulator backends reach it through channel().

#include <string>
#include <thread>
#include <vector>

#include "foundation/test_folder.h"
#include "platform/simulator/sim_channel.h"
#include "sim/sim_server.h"
#include "sim/simulator.h"

namespace vt::sim {

class Served {
 public:
  explicit Served(Scenario scenario);
  ~Served();
  Served(const Served&) = delete;
  Served& operator=(const Served&) = delete;

  platform::simulator::SimChannel channel() const;
  std::vector<std::string> log() { return simulator.log(); }

  TestFolder folder;
  Simulator simulator;
  SimServer server;
  bool listening = false;
  std::thread thread;
};

}  // namespace vt::sim
