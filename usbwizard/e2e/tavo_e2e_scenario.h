#pragma once
// The scenario of TAVO's end-to-end runs: sim/scenarios/usb-wireless-printer.plist (or another
// one whose first USB printer has a wireless option) with its wireless option changed as the
// run needs, written into the run's folder. Its machine answers
// a scan at the first read, so that a scan takes the wizard's own waits only.

#include <string>

#include "foundation/plist.h"
#include "foundation/test_folder.h"
#include "sim/testing/scenario_entry.h"

namespace vt::e2e {

// changes: keys of the printer's "Wireless" dictionary set over the scenario's.
inline std::string TAVOScenario(const TestFolder& folder, const Dict& changes = {},
                                const std::string& shipped = "usb-wireless-printer") {
  Dict scenario = readPlistDict(std::string(SCENARIOS_DIR) + "/" + shipped + ".plist");
  Dict& wireless = *sim::firstMachine(scenario, "USBPrinters").find("Wireless")->asDict();
  wireless.set("ScanPendingReads", Value(std::int64_t(0)));
  wireless.set("ScanSplit", false);
  for (const auto& [key, value] : changes) wireless.set(key, value);
  const std::string path = folder.path("scenario.plist");
  writePlistAtomically(path, scenario);
  return path;
}

}  // namespace vt::e2e
