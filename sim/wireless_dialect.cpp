/*
 * Plays a machine's side of a PJL wireless exchange, keeping between command lines what later
 * answers depend on. Commands enter through answer(): a write line without a colon selects the
 * object the next INQUIRE reads, while one with a colon stores a value and may start a scan or,
 * with the setting-end object, have endSettingJob() judge the job. Scan reads go to scanAnswer();
 * progress reads count down to the verdict, and a success is then handed over once by
 * takeApplied(). One mutex guards this state, and the private helpers run with it already held, so
 * they must not lock it again.
 */
#include "sim/wireless_dialect.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "devices/pjl/wireless_objects.h"
#include "sim/hex_text.h"

namespace vt::sim {
namespace {

constexpr std::string_view kDefault = "@PJL DEFAULT OBJVTNET=\"";

bool isSecret(std::string_view object) {
  // Only the part before the first dot is compared, so "X.1" is secret whenever X is; without a
  // dot the whole name is compared.
  std::string_view base = object.substr(0, object.find('.'));
  return base == kWEPKeyObject || base == kPreSharedKeyObject || base == kUserPasswordObject;
}

// A field of an answer line: "$" and "," escaped with "$".
std::string escaped(const std::string& field) {
  std::string out;
  for (char c : field) {
    // The text a,b$ becomes a$,b$$, so a reader can tell a comma inside a field from a separator.
    if (c == '$' || c == ',') out += '$';
    out += c;
  }
  return out;
}

// The object and value of a write line; none for other lines.
std::optional<std::pair<std::string, std::string>> written(const std::string& line) {
  if (!line.starts_with(kDefault) || !line.ends_with("\"")) return std::nullopt;
  std::string item = line.substr(kDefault.size(), line.size() - kDefault.size() - 1);
  // Split at the first colon only: an item X:a:b gives object X and value a:b, so values may hold
  // colons.
  std::size_t colon = item.find(':');
  if (colon == std::string::npos) return std::make_pair(item, std::string());
  return std::make_pair(item.substr(0, colon), item.substr(colon + 1));
}

}  // namespace

std::string WirelessDialect::recordForm(const std::string& line) {
  std::optional<std::pair<std::string, std::string>> w = written(line);
  if (!w || !isSecret(w->first)) return line;
  return "@PJL DEFAULT OBJVTNET=" + w->first + " (a secret)";
}

std::optional<std::vector<std::string>> WirelessDialect::answer(const std::string& line) {
  std::lock_guard lock(mutex_);
  if (line == "@PJL DINQUIRE WLANOPTION") {
    return std::vector<std::string>{hasWirelessOption ? "1" : "0"};
  }
  // Without the option the machine stays silent on every other line, and writes are neither
  // recorded nor counted.
  if (!hasWirelessOption) return std::nullopt;
  if (line == "@PJL INFO AVAILABLEWLAN") return scanAnswer();
  if (line == "@PJL INQUIRE OBJVTNET") {
    std::string value = selected_ == kReportCodeObject ? std::to_string(jobFailed_ ? reportCode : 0)
                        : selected_ == kSettingProgressObject ? std::to_string(progress_)
                                                              : std::string();
    // The poll that brings the count to zero already carries the verdict: with settingPolls 3 a
    // good job reads 0, 0, 1. Later polls repeat the verdict but leave applied_ alone, so a
    // setting is not applied twice.
    if (selected_ == kSettingProgressObject && pollsLeft_ > 0 && --pollsLeft_ == 0) {
      progress_ = jobFailed_ ? 2 : 1;
      value = std::to_string(progress_);
      applied_ = !jobFailed_;
    }
    return std::vector<std::string>{"\"" + selected_ + ":" + value + "\""};
  }
  std::optional<std::pair<std::string, std::string>> w = written(line);
  if (!w) return std::nullopt;
  const auto& [object, value] = *w;
  // The colon, not an empty value, tells a write from a selection: X: writes an empty value to X,
  // X alone selects it.
  if (line.find(':') == std::string::npos) {
    selected_ = object;  // a read selects its object
    return std::nullopt;
  }
  writes_.push_back(*w);
  if (object == kWirelessScanStartObject) {
    // Each scan start resets the reads, so the pending answers and the split list happen again for
    // the new scan.
    scanning_ = true;
    scanReads_ = 0;
    listSent_ = false;
  } else if (object == kSettingProgressObject) {
    // Writing the progress object opens a new job; clearing here keeps values of the previous job
    // from passing the checks of this one.
    job_.clear();
    progress_ = 0;
  }
  job_[object] = value;
  // Judged only after its own value is stored, since jobIsValid() checks the setting-end value
  // too. Objects written later do not change the verdict.
  if (object == kSettingEndObject) endSettingJob();
  return std::nullopt;
}

bool WirelessDialect::jobIsValid() {
  // An object the job never wrote fails just as an unknown value does.
  auto oneOf = [&](const char* object, std::initializer_list<const char*> values) {
    auto found = job_.find(object);
    if (found == job_.end()) return false;
    for (const char* v : values)
      if (found->second == v) return true;
    return false;
  };
  if (!oneOf(kAuthenticationObject, {"1", "2", "3", "7", "12", "13", "15", "16", "17"}) ||
      !oneOf(kEncryptionObject, {"1", "2", "3", "4", "5", "8"}) ||
      !oneOf(kCommModeObject, {"1", "2"}) || !oneOf(kSettingEndObject, {"1", "12"}))
    return false;
  if (job_[kEncryptionObject] != "2") return true;
  // WEP: key 1 in use, of the size and form its rows name; its value carries two hexadecimal
  // digits a byte in either form.
  if (!oneOf(kWEPKeyInUseObject, {"1"}) || !oneOf(kWEPKey1SizeObject, {"1", "2"}) ||
      !oneOf(kWEPKey1TypeObject, {"1", "2"}))
    return false;
  // A missing key reads as empty and fails the count below. Dashes do not count: 31-32-33-34-35 is
  // 10 digits, the 5 bytes of size 1; size 2 takes 13 bytes, 26 digits.
  std::string digits = job_[kWEPKey1Object];
  std::erase(digits, '-');
  return digits.size() == (job_[kWEPKey1SizeObject] == "1" ? 10u : 26u);
}

void WirelessDialect::endSettingJob() {
  ++settingJobs_;
  // Looking up an absent object adds it with an empty value, which matches no accepted code, so
  // the job still fails validation.
  bool aes = job_[kEncryptionObject] == "4";
  bool openSystem = job_[kAuthenticationObject] == "1";
  // A setting the machine cannot take fails as a setting it cannot reach does.
  jobFailed_ = !jobIsValid() || failure == Failure::Always || (failure == Failure::AES && aes) ||
               (failure == Failure::OpenSystem && openSystem);
  // At least one poll is needed, because the verdict is set only when a count above zero reaches
  // zero.
  pollsLeft_ = settingPolls < 1 ? 1 : settingPolls;
  progress_ = 0;
}

std::vector<std::string> WirelessDialect::scanAnswer() {
  if (!scanning_) return {"-2"};
  // With scanPendingReads 2, the first two reads answer -1 and the third goes on to the failure or
  // the list.
  if (scanReads_++ < scanPendingReads) return {"-1"};
  if (scanFails) return {"-2"};
  std::vector<std::string> lines;
  std::string names = "LDEV", values = "VDEV";
  for (const auto& [name, value] : capability) {
    names += "," + name;
    values += "," + escaped(value);
  }
  lines.push_back(names);
  lines.push_back(values);
  std::string columns = "LAP";
  for (const char* column :
       {kNetworkSSIDColumn, kNetworkCommModeColumn, kNetworkChannelColumn, kNetworkSignalColumn,
        kNetworkSecurityColumn, kNetworkEncryptedColumn, kNetworkAuthenticationColumn,
        kNetworkEncryptionColumn, kNetworkStandardColumn})
    columns += std::string(",") + column;
  lines.push_back(columns);
  for (const WirelessAccessPoint& ap : accessPoints) {
    lines.push_back("VAP," + escaped(ap.ssid) + "," + std::to_string(ap.commMode) + "," +
                    std::to_string(ap.channel) + "," + std::to_string(ap.signal) + "," +
                    std::to_string(ap.security) + "," + std::to_string(ap.encrypted) + "," +
                    std::to_string(ap.authentication) + "," + std::to_string(ap.encryption) + "," +
                    std::to_string(ap.standard));
  }
  if (!certificates.empty()) {
    lines.push_back(std::string("LCE,") + kCertificateIndexColumn + "," + kCertificateNameColumn);
    for (const WirelessCertificate& c : certificates)
      lines.push_back("VCE," + escaped(c.index) + "," + hexText(c.name));
  }
  // Counted before the split, so a short answer can be recognised: 4 lines when split give "4" and
  // the first 2. The next read sends all 4 from the start, not just the rest.
  std::size_t count = lines.size();
  if (scanSplit && !listSent_) lines.resize(count / 2);
  listSent_ = true;
  lines.insert(lines.begin(), std::to_string(count));
  return lines;
}

std::vector<std::pair<std::string, std::string>> WirelessDialect::writes() {
  // Returns a copy made under the lock, so the caller can walk it while answer() appends.
  std::lock_guard lock(mutex_);
  return writes_;
}

int WirelessDialect::settingJobs() {
  std::lock_guard lock(mutex_);
  return settingJobs_;
}

bool WirelessDialect::takeApplied() {
  std::lock_guard lock(mutex_);
  // Reading clears the flag, so two settings applied before one call yield a single true.
  return std::exchange(applied_, false);
}

// Takes no lock, so call it before command lines arrive. Most settings pass their present value as
// the fallback for an absent key.
void WirelessDialect::configure(const Dict& d) {
  hasWirelessOption = d.boolean("Option", hasWirelessOption);
  if (const Dict* c = d.dict("Capability")) {
    // A given dictionary replaces the default capability entirely; entries that are not text are
    // left out.
    capability.clear();
    for (const auto& [name, value] : *c) {
      if (const std::string* s = value.asText()) capability.emplace_back(name, *s);
    }
  }
  if (const Array* list = d.array("AccessPoints")) {
    for (const Value& v : *list) {
      const Dict* a = v.asDict();
      if (!a) continue;
      WirelessAccessPoint ap;
      ap.ssid = a->text("SSID");
      ap.commMode = static_cast<int>(a->integer("Mode", ap.commMode));
      ap.channel = static_cast<int>(a->integer("Channel", ap.channel));
      ap.signal = static_cast<int>(a->integer("Signal", ap.signal));
      ap.security = static_cast<int>(a->integer("Security", ap.security));
      ap.encrypted = static_cast<int>(a->integer("Encrypted", ap.encrypted));
      ap.authentication = static_cast<int>(a->integer("Authentication", ap.authentication));
      ap.encryption = static_cast<int>(a->integer("Encryption", ap.encryption));
      ap.standard = static_cast<int>(a->integer("Standard", ap.standard));
      // Appended to the points already there, unlike the capability. Keys left out keep the
      // defaults of WirelessAccessPoint.
      accessPoints.push_back(ap);
    }
  }
  if (const Array* list = d.array("Certificates")) {
    for (const Value& v : *list) {
      if (const Dict* c = v.asDict()) certificates.push_back({c->text("Index"), c->text("Name")});
    }
  }
  scanPendingReads = static_cast<int>(d.integer("ScanPendingReads", scanPendingReads));
  scanSplit = d.boolean("ScanSplit", scanSplit);
  scanFails = d.boolean("ScanFails", scanFails);
  settingPolls = static_cast<int>(d.integer("SettingPolls", settingPolls));
  reportCode = static_cast<int>(d.integer("ReportCode", reportCode));
  joinsAs = d.text("JoinsAs", joinsAs);
  // Unlike the settings above, an absent key resets this one to Never, as does an unknown word.
  std::string f = d.text("Fails", "Never");
  failure = f == "Always"       ? Failure::Always
            : f == "AES"        ? Failure::AES
            : f == "OpenSystem" ? Failure::OpenSystem
                                : Failure::Never;
}

}  // namespace vt::sim
