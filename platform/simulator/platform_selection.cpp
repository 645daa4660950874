#include "platform/simulator/platform_selection.h"

#include "foundation/log.h"
#include "foundation/plist.h"
#include "platform/datagram.h"
#include "platform/dnssd.h"
#include "platform/print_queue.h"
#include "platform/simulator/sim_datagram.h"
#include "platform/simulator/sim_dnssd.h"
#include "platform/simulator/sim_print_queues.h"
#include "platform/simulator/sim_requests.h"
#include "platform/simulator/sim_system.h"
#include "platform/simulator/sim_usb.h"
#include "platform/simulator/sim_wifi.h"
#include "platform/system.h"
#include "platform/usb.h"
#include "platform/wifi.h"

namespace vt::platform {

PlatformChoice readPlatformChoice(const Bundle& bundle) {
  PlatformChoice choice;
  std::string path = bundle.pathForResource("Platform", "plist");
  if (path.empty()) return choice;
  Dict resource = readPlistDict(path);
  if (resource.text("Platform") == "Simulator") {
    choice.kind = PlatformKind::Simulator;
    choice.socketPath = resource.text("SocketPath");
  }
  return choice;
}

void installPlatformBackends(const PlatformChoice& choice) {
  if (choice.kind != PlatformKind::Simulator) return;
  simulator::SimChannel channel(choice.socketPath);
  if (!simulator::call<simulator::wire::Ping>(channel))
    logFormat("no simulator answers at %s", choice.socketPath.c_str());
  // The backends live as long as the process.
  setSystem(new simulator::SimSystem(channel));
  setDnsSd(new simulator::SimDnsSd(channel));
  setDatagramExchange(new simulator::SimDatagramExchange(channel));
  setUSB(new simulator::SimUSB(channel));
  setWiFi(new simulator::SimWiFi(channel));
  setPrintQueues(new simulator::SimPrintQueues(channel));
}

}  // namespace vt::platform
