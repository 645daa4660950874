/*
 * Reads the platform choice from the bundle and, for the simulator, makes its clients the current
 * backends. Each backend gets its own copy of one channel, which holds only a socket path, so they
 * share no connection. Installing again swaps the backends one by one, so code still using an old
 * one must be finished by then.
 */
#include "platform/simulator/platform_selection.h"

#include <memory>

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
  // Any other text, a misspelt one included, leaves the default Linux choice and an empty socket
  // path.
  if (resource.text("Platform") == "Simulator") {
    choice.kind = PlatformKind::Simulator;
    choice.socketPath = resource.text("SocketPath");
  }
  return choice;
}

void installPlatformBackends(const PlatformChoice& choice) {
  if (choice.kind != PlatformKind::Simulator) return;
  simulator::SimChannel channel(choice.socketPath);
  // The ping only serves the log. The backends are installed even without an answer, and since
  // each request connects anew, a simulator started later is still reached.
  if (!simulator::call<simulator::wire::Ping>(channel))
    logFormat("no simulator answers at %s", choice.socketPath.c_str());
  // The backends live as long as the process, or until another choice replaces them (the
  // end-to-end runs choose once per run): then the ones they replace end.
  struct Installed {
    std::unique_ptr<simulator::SimSystem> system;
    std::unique_ptr<simulator::SimDnsSd> dnssd;
    std::unique_ptr<simulator::SimDatagramExchange> datagram;
    std::unique_ptr<simulator::SimUSB> usb;
    std::unique_ptr<simulator::SimWiFi> wifi;
    std::unique_ptr<simulator::SimPrintQueues> printQueues;
  };
  static auto* installed = new Installed;  // never destroyed: threads may use them until exit
  // The setter gets a plain pointer while the slot owns the object. The setter must run first: the
  // other way round, the pointer in force would for a moment be that of a destroyed backend.
  auto install = [](auto& slot, auto backend, auto set) {
    set(backend.get());
    // This destroys the backend of an earlier choice; for SimDnsSd that stops its browses and
    // joins their threads.
    slot = std::move(backend);
  };
  install(installed->system, std::make_unique<simulator::SimSystem>(channel), setSystem);
  install(installed->dnssd, std::make_unique<simulator::SimDnsSd>(channel), setDnsSd);
  install(installed->datagram, std::make_unique<simulator::SimDatagramExchange>(channel),
          setDatagramExchange);
  install(installed->usb, std::make_unique<simulator::SimUSB>(channel), setUSB);
  install(installed->wifi, std::make_unique<simulator::SimWiFi>(channel), setWiFi);
  install(installed->printQueues, std::make_unique<simulator::SimPrintQueues>(channel),
          setPrintQueues);
}

}  // namespace vt::platform
