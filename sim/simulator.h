#pragma once
// The simulator's machines and the requests the simulator backends and the control command make
// of them (platform/simulator/sim_requests.h). Every request that reaches a machine (or the host)
// is written to the request log, one line each, so a run can be checked afterwards. Requests may
// come from several threads.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/value.h"
#include "platform/simulator/sim_requests.h"
#include "sim/scenario.h"

namespace vt::sim {

namespace wire = platform::simulator::wire;

class Simulator {
 public:
  explicit Simulator(Scenario scenario);

  // One request ("Request" names it), dispatched by its name to its handler; the reply holds
  // only "Error" for a request the simulator does not know.
  Dict handle(const Dict& request);
  std::vector<std::string> log();
  // A request that reached the simulator some other way than its socket (its HTTP servers).
  void note(std::string line);
  const std::vector<std::shared_ptr<NetworkMachine>>& networkMachines() const {
    return scenario_.networkMachines;
  }
  // Where one of its HTTP servers listens, told to the control command's request of that name
  // (wire::FirmwareServer::kName, wire::AnalyticsServer::kName).
  void setServerURL(std::string_view request, std::string url);
  // Ends at once the waits of requests being handled (a bulk read's) and of those to come; the
  // server calls it when it stops.
  void stopWaiting() { stopWaiting_ = true; }

  // What one bulk read may ask: at most this many bytes (its reply fits in one frame) and a wait
  // of at most this long.
  static constexpr std::uint32_t kMaxBulkInSize = 1024 * 1024;
  static constexpr std::uint32_t kMaxBulkInWaitMs = 60 * 1000;

 private:
  struct AttachedPrinter {
    ScenarioUSBPrinter entry;
    std::uint32_t id = 0;             // a new one at each plug-in, 0 while unplugged
    std::optional<TimePoint> plugAt;  // the scenario's own plug-in, still to come
  };
  // A request's handler: decodes R::Request, calls the member, encodes R::Reply.
  using Route = Dict (*)(Simulator&, const Dict&);
  template <class R, auto Handler>
  static std::pair<const std::string_view, Route> route() {
    return {R::kName, +[](Simulator& s, const Dict& request) {
              return wire::encode((s.*Handler)(wire::decode<typename R::Request>(request)));
            }};
  }
  static const std::map<std::string_view, Route>& routes();

  // The simulator and its control command.
  wire::Ping::Reply ping(const wire::Empty&);
  wire::ControlReply plug(const wire::MachineName& r) { return plugOrUnplug(r.name, true); }
  wire::ControlReply unplug(const wire::MachineName& r) { return plugOrUnplug(r.name, false); }
  wire::ControlReply plugOrUnplug(const std::string& name, bool plug);
  wire::ControlReply announce(const wire::MachineName& r) { return announced(r.name, true); }
  wire::ControlReply withdraw(const wire::MachineName& r) { return announced(r.name, false); }
  wire::ControlReply announced(const std::string& name, bool announce);
  wire::ControlReply requestLog(const wire::Empty&);
  wire::ControlReply firmwareServer(const wire::Empty&) {
    return serverURL(wire::FirmwareServer::kName);
  }
  wire::ControlReply analyticsServer(const wire::Empty&) {
    return serverURL(wire::AnalyticsServer::kName);
  }
  wire::ControlReply serverURL(std::string_view request);

  // The host system and its Wi-Fi.
  wire::Delay install(const wire::Install::Request& r);
  wire::Delay mount(const wire::Mount::Request& r);
  wire::Empty unmount(const wire::Unmount::Request& r);
  wire::Empty openURL(const wire::OpenURL::Request& r);
  wire::ApplicationInstalled::Reply applicationInstalled(
      const wire::ApplicationInstalled::Request& r);
  wire::OSVersion::Reply osVersion(const wire::Empty&);
  wire::VolumeFolders::Reply volumeFolders(const wire::Empty&);
  wire::WiFiState::Reply wifiState(const wire::Empty&);
  wire::WiFiKey::Reply wifiKey(const wire::Empty&);
  wire::WiFiScan::Reply wifiScan(const wire::WiFiScan::Request& r);
  wire::WiFiJoin::Reply wifiJoin(const wire::WiFiJoin::Request& r);
  wire::WiFiLeave::Reply wifiLeave(const wire::Empty&);
  wire::Empty wifiRequestJoin(const wire::WiFiRequestJoin::Request& r);

  // The print scheduler.
  wire::PrintQueues::Reply printQueues(const wire::Empty&);
  wire::AddPrintQueue::Reply addPrintQueue(const wire::AddPrintQueue::Request& r);

  // Network machines.
  wire::DNSSDBrowse::Reply dnssdBrowse(const wire::DNSSDBrowse::Request& r);
  wire::DNSSDResolve::Reply dnssdResolve(const wire::ServiceName& r);
  wire::SNMP::Reply snmp(const wire::SNMP::Request& r);
  // A request to a setup network's address (none for any other address).
  std::optional<wire::SNMP::Reply> setupNetworkSNMP(const wire::SNMP::Request& r);
  // The services a machine shows the host now: those of its setup network while the host is
  // on it, else its own while announced. Under the lock.
  std::vector<NetworkServiceModel> visibleServices(const NetworkMachine& m) const;

  // USB printers.
  wire::USBDevices::Reply usbDevices(const wire::Empty&);
  wire::USBControl::Reply usbControl(const wire::USBControl::Request& r);
  wire::USBResult usbClaim(const wire::USBInterfaceRequest& r);
  wire::USBResult usbRelease(const wire::USBInterfaceRequest& r);
  wire::USBResult usbSetAlternate(const wire::USBSetAlternate::Request& r);
  wire::USBEndpoints::Reply usbEndpoints(const wire::USBInterfaceRequest& r);
  wire::USBResult usbClearStall(const wire::USBClearStall::Request& r);
  wire::USBBulkOut::Reply usbBulkOut(const wire::USBBulkOut::Request& r);
  wire::USBBulkIn::Reply usbBulkIn(const wire::USBBulkIn::Request& r);

  struct PluggedIn {
    std::shared_ptr<USBPrinter> model;
    std::string name;
  };
  std::optional<PluggedIn> pluggedIn(std::int64_t id);
  // Once the printer has applied a wireless setting it accepted, the network machine it joins
  // as is announced.
  void joinWhenApplied(const PluggedIn& p);
  void plugWhenDue();
  void releaseWhenCommanded();
  void record(std::string line);
  void recordUSB(const std::string& name, const std::string& line);

  std::mutex mutex_;
  std::atomic<bool> stopWaiting_{false};
  Scenario scenario_;
  std::vector<AttachedPrinter> printers_;
  std::uint32_t nextId_ = 1;
  std::vector<std::string> log_;
  std::map<std::string, std::string, std::less<>> serverURLs_;
};

}  // namespace vt::sim
