// vtdiag browse: runs the network device search and prints every observer call as it happens,
// a line "add", "update" or "remove" followed by the device record as an XML property list.

#include <cstdio>
#include <string>
#include <vector>

#include "devices/device/bonjour_search.h"
#include "foundation/plist.h"
#include "foundation/run_loop.h"
#include "tools/vtdiag/command.h"

namespace vtdiag {
namespace {

// Turns the arguments into service types and a duration, then runs one search on the current run
// loop for that long. browse() handles no device record itself: it keeps a PrintingObserver
// registered from before the search starts until after it stops, and each observer call becomes
// one printed event.
constexpr char kDefaultType[] = "_pdl-datastream._tcp.";
constexpr int kDefaultSeconds = 5;

class PrintingObserver : public vt::VTDeviceObserver {
 public:
  void addVTDevice(const vt::Dict& device) override { print("add", device); }
  void updateVTDevice(const vt::Dict& device) override { print("update", device); }
  void removeVTDevice(const vt::Dict& device) override { print("remove", device); }

 private:
  static void print(const char* what, const vt::Dict& device) {
    std::printf("%s\n%s", what, vt::toXmlPlist(device).c_str());
    // Standard output to a pipe or a file is fully buffered, so without the flush a reader would
    // get the events late.
    std::fflush(stdout);
  }
};

bool parseSeconds(const std::string& text, int& seconds) {
  // At most six digits keep the value within 999999, so std::stoi cannot overflow. Empty text
  // needs its own check: it holds no wrong character to find, and std::stoi would throw on it.
  if (text.empty() || text.size() > 6 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  seconds = std::stoi(text);
  return true;
}

int browse(const std::vector<std::string>& arguments) {
  std::vector<std::string> types;
  int seconds = kDefaultSeconds;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--seconds") {
      if (i + 1 >= arguments.size() || !parseSeconds(arguments[i + 1], seconds)) {
        return usageError("--seconds needs a whole number of seconds");
      }
      // Steps over the number, which would otherwise be taken for a service type.
      ++i;
    } else if (arguments[i].starts_with("-")) {
      return usageError("unknown option " + arguments[i]);
    } else {
      types.push_back(arguments[i]);
    }
  }
  if (types.empty()) types.push_back(kDefaultType);

  PrintingObserver observer;
  vt::VTBonjourSearch search(types);
  search.addVTDeviceObserver(&observer);
  search.startBrowsing();
  vt::RunLoop::current().runFor(std::chrono::seconds(seconds));
  search.stopBrowsing();
  search.removeVTDeviceObserver(&observer);
  return 0;
}

const Registration registration("browse", "browse [TYPE...] [--seconds N]", browse);

}  // namespace
}  // namespace vtdiag
