#pragma once
// The machine side of the wireless configuration dialect: PJL jobs that read and write numbered
// objects of the machine's network configuration under OBJVTNET. The model answers the
// wireless-option question, scans (answers of -1 first, a list that may take two reads, or a
// failure), takes setting jobs (failing the ones a machine refuses) and reports their progress
// and outcome, and records every object written. Keys, pass phrases and passwords are recorded
// only in writes(); the record form of a command line shows such an object as its number only,
// not even the value's length.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devices/pjl/wireless_objects.h"
#include "foundation/value.h"

namespace vt::sim {

struct WirelessAccessPoint {
  std::string ssid;
  int commMode = 1;  // 1 access point, 2 ad hoc
  int channel = 6;
  int signal = 5;
  int security = 2;        // 1 none, 2 personal, 3 enterprise
  int encrypted = 2;       // 1 none, 2 encrypted
  int authentication = 3;  // method code
  int encryption = 4;      // method code
  int standard = 3;
};

struct WirelessCertificate {
  std::string index;
  std::string name;  // sent as the hex text of its UTF-8 bytes
};

class WirelessDialect {
 public:
  // When a setting job fails: never, always, only with AES, only with open system.
  enum class Failure { Never, Always, AES, OpenSystem };

  bool hasWirelessOption = true;
  // The capability record's names and values, in line order.
  std::vector<std::pair<std::string, std::string>> capability = {
      {kWirelessModesObject, "7"},
      {kWirelessChannelsObject, "1;2;3;4;5;6;7;8;9;10;11"},
      {kWirelessMACAddressObject, "00-80-92-3A-5B-7C"},
      {"Auth", "1D047"},
      {kCACertificateCountObject, "1"}};
  std::vector<WirelessAccessPoint> accessPoints;
  std::vector<WirelessCertificate> certificates;
  int scanPendingReads = 0;  // result reads answered -1 after the scan starts
  bool scanSplit = false;    // the first list answer carries only the first half of its lines
  bool scanFails = false;    // the result reads are answered -2
  int settingPolls = 1;      // progress polls until the verdict
  Failure failure = Failure::Never;
  int reportCode = 40;  // the report code of a failed setting
  // The network machine it becomes once a setting it accepted is applied: it joins that
  // wireless network and is announced there. Empty: it joins none.
  std::string joinsAs;

  // The answer lines to a command line; none for lines that get no answer.
  std::optional<std::vector<std::string>> answer(const std::string& line);
  // The line as the simulator records it: a secret value replaced by "(a secret)".
  static std::string recordForm(const std::string& line);

  // Every object written by the setting and scan jobs, in order, with its value.
  std::vector<std::pair<std::string, std::string>> writes();
  int settingJobs();  // setting jobs received (each ends with the setting-end object)
  // True once after the machine has reported a setting done that it accepted: the setting is
  // applied and the machine is on the network it names.
  bool takeApplied();

  // Reads a printer's "Wireless" scenario dictionary.
  void configure(const Dict& d);

 private:
  std::vector<std::string> scanAnswer();
  void endSettingJob();
  // Whether the job holds what the machine checks: method codes it knows, a communication and
  // a configuration mode it has, and for WEP key 1 in use with a size (1 or 2), a form (1 or 2)
  // and a key of that size.
  bool jobIsValid();

  std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> writes_;
  std::map<std::string, std::string> job_;  // the objects of the job being written
  std::string selected_;                    // the object the next INQUIRE reads
  bool scanning_ = false;
  int scanReads_ = 0;
  bool listSent_ = false;
  int pollsLeft_ = 0;
  bool jobFailed_ = false;
  int progress_ = 0;
  int settingJobs_ = 0;
  bool applied_ = false;
};

}  // namespace vt::sim
