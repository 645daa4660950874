// vtsim, the machine simulator behind the simulator backends.
//   vtsim serve SCENARIO SOCKET      hosts the scenario's machines at the Unix socket until stopped
//   vtsim ctl SOCKET plug|unplug NAME       a USB printer of the scenario
//   vtsim ctl SOCKET announce|withdraw NAME a network machine's DNS-SD services
//   vtsim ctl SOCKET log                    the request log, one line each
//   vtsim ctl SOCKET firmware-server|analytics-server  the address of that server of the maker
//                                           it plays on loopback
//   vtsim ctl SOCKET stop

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "foundation/plist.h"
#include "platform/simulator/sim_channel.h"
#include "platform/simulator/sim_requests.h"
#include "sim/analytics_server.h"
#include "sim/firmware_server.h"
#include "sim/sim_server.h"

namespace {

// The server the signal handler stops. Read in the handler, so a lock-free atomic; stop() is safe
// in a handler (an atomic store and shutdown()).
std::atomic<vt::sim::SimServer*> running{nullptr};
static_assert(std::atomic<vt::sim::SimServer*>::is_always_lock_free);

void onSignal(int) {
  if (vt::sim::SimServer* server = running.load()) server->stop();
}

int usage() {
  std::fprintf(stderr,
               "usage: vtsim serve SCENARIO SOCKET\n"
               "       vtsim ctl SOCKET plug|unplug|announce|withdraw NAME\n"
               "       vtsim ctl SOCKET log|firmware-server|analytics-server|stop\n");
  return 2;
}

int serve(const std::string& scenarioPath, const std::string& socketPath) {
  std::optional<vt::Value> plist = vt::readPlist(scenarioPath);
  if (!plist || !plist->asDict()) {
    std::fprintf(stderr, "vtsim: cannot read the scenario %s\n", scenarioPath.c_str());
    return 1;
  }
  // The machines' volumes (a label printer in storage mode) appear in a folder of the run's own.
  std::string volumes = "/tmp/vtsim-volumes-XXXXXX";
  if (!mkdtemp(volumes.data())) {
    std::fprintf(stderr, "vtsim: cannot make a folder for the volumes\n");
    return 1;
  }
  struct RemovedAtEnd {
    std::string folder;
    ~RemovedAtEnd() {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  } removedAtEnd{volumes};
  std::string folder = std::filesystem::path(scenarioPath).parent_path().string();
  vt::sim::Simulator simulator(vt::sim::loadScenario(*plist->asDict(), volumes, folder));
  vt::sim::FirmwareServer firmwareServer(simulator);
  vt::sim::AnalyticsServer analyticsServer(simulator);
  simulator.setServerURL(vt::platform::simulator::wire::FirmwareServer::kName,
                         firmwareServer.url());
  simulator.setServerURL(vt::platform::simulator::wire::AnalyticsServer::kName,
                         analyticsServer.url());
  vt::sim::SimServer server(simulator);
  if (!server.listen(socketPath)) {
    std::fprintf(stderr, "vtsim: cannot listen at %s\n", socketPath.c_str());
    return 1;
  }
  running.store(&server);
  struct sigaction action {};
  action.sa_handler = onSignal;  // no SA_RESTART: accept returns
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  std::printf("vtsim: serving %s at %s\n", scenarioPath.c_str(), socketPath.c_str());
  std::printf("vtsim: firmware server at %s\n", firmwareServer.url().c_str());
  std::printf("vtsim: analytics upload host at %s\n", analyticsServer.url().c_str());
  std::printf("vtsim: volumes at %s\n", volumes.c_str());
  std::fflush(stdout);
  server.run();
  running.store(nullptr);
  return 0;
}

namespace wire = vt::platform::simulator::wire;
using Reply = std::optional<wire::ControlReply>;
using Channel = vt::platform::simulator::SimChannel;

template <class R>
Reply named(const Channel& channel, const std::string& name) {
  return vt::platform::simulator::call<R>(channel, {.name = name});
}

template <class R>
Reply unnamed(const Channel& channel, const std::string&) {
  return vt::platform::simulator::call<R>(channel);
}

int control(const std::string& socketPath, const std::string& command, const std::string& name) {
  struct Command {
    const char* word;
    Reply (*send)(const Channel&, const std::string&);
    bool needsName;
  };
  static const Command kCommands[] = {{"plug", named<wire::Plug>, true},
                                      {"unplug", named<wire::Unplug>, true},
                                      {"announce", named<wire::Announce>, true},
                                      {"withdraw", named<wire::Withdraw>, true},
                                      {"log", unnamed<wire::Log>, false},
                                      {"stop", unnamed<wire::Stop>, false},
                                      {"firmware-server", unnamed<wire::FirmwareServer>, false},
                                      {"analytics-server", unnamed<wire::AnalyticsServer>, false}};
  const Command* chosen = nullptr;
  for (const Command& c : kCommands)
    if (command == c.word) chosen = &c;
  if (!chosen || chosen->needsName == name.empty()) return usage();
  Reply reply = chosen->send(Channel(socketPath), name);
  if (!reply) {
    std::fprintf(stderr, "vtsim: no simulator at %s\n", socketPath.c_str());
    return 1;
  }
  if (reply->error) {
    std::fprintf(stderr, "vtsim: %s\n", reply->error->c_str());
    return 1;
  }
  for (const std::string& line : reply->lines) std::printf("%s\n", line.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string verb = argc > 1 ? argv[1] : "";
  if (verb == "serve" && argc == 4) return serve(argv[2], argv[3]);
  if (verb == "ctl" && (argc == 4 || argc == 5))
    return control(argv[2], argv[3], argc == 5 ? argv[4] : "");
  return usage();
}
