/*
 * Keeps or creates the one print queue for a device. The scheduler's list is read once, and that
 * same list serves both the search for the device URI and the choice of an unused name. When it
 * cannot be read, nothing is added and the scheduler's status and message go back to the caller.
 */
#include "platform/print_queue_setup.h"

#include <strings.h>

#include <algorithm>

#include "foundation/log.h"

namespace vt::platform {
namespace {

constexpr std::size_t kNameLimit = 127;

// The ASCII ranges are spelled out, so the locale has no say and each byte of a multi-byte UTF-8
// letter counts as not kept.
bool kept(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

bool taken(const std::vector<PrintQueue>& queues, const std::string& name) {
  return std::any_of(queues.begin(), queues.end(), [&](const PrintQueue& q) {
    return strcasecmp(q.name.c_str(), name.c_str()) == 0;
  });
}

std::string freeName(const std::vector<PrintQueue>& queues, const std::string& base) {
  if (!taken(queues, base)) return base;
  for (int n = 2;; ++n) {
    std::string suffix = "_" + std::to_string(n);
    // The base gives way to the suffix: a base of 127 characters keeps 125 before "_2", so the
    // name stays within the limit.
    std::string name = base.substr(0, kNameLimit - suffix.size()) + suffix;
    if (!taken(queues, name)) return name;
  }
}

}  // namespace

std::string printQueueNameForModel(const std::string& model) {
  std::string name;
  for (char c : model) {
    // A name that began with "." or "-" would read as "." / ".." or as an option of lpadmin.
    if (name.empty() && (c == '.' || c == '-')) continue;
    if (kept(c)) {
      name.push_back(c);
    } else if (!name.empty() && name.back() != '_') {
      // Only the first of a run adds "_": "Model / 5" becomes "Model_5".
      name.push_back('_');
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  if (name.size() > kNameLimit) name.resize(kNameLimit);
  return name.empty() ? "Printer" : name;
}

PrintQueueSetupResult setUpPrintQueue(const std::string& deviceURI, const std::string& model,
                                      const std::string& location, const std::string& ppdPath) {
  PrintQueues& scheduler = printQueues();
  PrintQueueOutcome outcome;
  std::optional<std::vector<PrintQueue>> queues = scheduler.queues(outcome);
  if (!queues) return PrintQueueSetupResult{outcome.status, {}, false, outcome.message};
  for (const PrintQueue& q : *queues) {
    // The URIs must match exactly; the first match wins, whatever its name.
    if (q.deviceURI == deviceURI) {
      logFormat("print queue %s kept for %s", q.name.c_str(), deviceURI.c_str());
      return PrintQueueSetupResult{PrintQueueStatus::Done, q.name, true, {}};
    }
  }
  NewPrintQueue queue{freeName(*queues, printQueueNameForModel(model)), model, location, deviceURI,
                      ppdPath};
  outcome = scheduler.addQueue(queue);
  if (outcome.status != PrintQueueStatus::Done)
    return PrintQueueSetupResult{outcome.status, {}, false, outcome.message};
  return PrintQueueSetupResult{PrintQueueStatus::Done, queue.name, false, {}};
}

}  // namespace vt::platform
