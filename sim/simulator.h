#pragma once
// The simulator's machines and the requests the simulator backends and the control command make
// of them. Every request that reaches a machine (or the host) is written to the request log, one
// line each, so a run can be checked afterwards. Requests may come from several threads.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/value.h"
#include "sim/scenario.h"

namespace vt::sim {

class Simulator {
 public:
  explicit Simulator(Scenario scenario);

  // One request ("Request" names it); the reply holds "Error" for an unknown request or machine.
  Dict handle(const Dict& request);
  std::vector<std::string> log();
  // A request that reached the simulator some other way than its socket (its HTTP servers).
  void note(std::string line);
  const std::vector<std::shared_ptr<NetworkMachine>>& networkMachines() const {
    return scenario_.networkMachines;
  }
  // Where one of its HTTP servers listens, told to the control command's request of that name
  // ("FirmwareServer", "AnalyticsServer").
  void setServerURL(const std::string& request, std::string url);

 private:
  struct AttachedPrinter {
    ScenarioUSBPrinter entry;
    std::uint32_t id = 0;             // a new one at each plug-in, 0 while unplugged
    std::optional<TimePoint> plugAt;  // the scenario's own plug-in, still to come
  };
  void plugWhenDue();

  Dict usbDevices();
  Dict usbRequest(const std::string& operation, const Dict& request);
  Dict dnssdBrowse(const Dict& request);
  Dict dnssdResolve(const Dict& request);
  Dict snmp(const Dict& request);
  Dict control(const std::string& operation, const Dict& request);
  AttachedPrinter* printerById(std::int64_t id);
  void record(std::string line);

  std::mutex mutex_;
  Scenario scenario_;
  std::vector<AttachedPrinter> printers_;
  std::uint32_t nextId_ = 1;
  std::vector<std::string> log_;
  std::map<std::string, std::string> serverURLs_;
};

}  // namespace vt::sim
