/*
 * Finds the address of the firmware update tool for a device. It takes the device's firmware
 * request, adds system, protocol and country data, lets client_ send it as XML and waits for the
 * answer. The client reports through notifications, and the handlers turn these into responseInfo_
 * or status_, the two members the wait loop watches. Since the exchange delivers on the run loop
 * of the thread that started it, the wait has to run that same loop. Files named in the settings
 * can replace the device's answer or the server address.
 */
#include "assistant/firmware/vt_firm_update_check_controller.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "assistant/firmware/firmware_address.h"
#include "assistant/firmware/vt_device_firm_info_getter.h"
#include "assistant/firmware/vt_xml_converter.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/plist.h"
#include "foundation/run_loop.h"
#include "platform/system.h"

namespace vt {
namespace {

// Together the cycles limit the wait to 4 x 1000 ms, 4 s in all, well below the client's own
// time-outs.
constexpr int kWaitCycles = 4;
constexpr auto kWaitCycle = std::chrono::milliseconds(1000);
constexpr char kRequestProtocolVersion[] = "3.0";
constexpr char kUnknownCountry[] = "US";

// The empty text is excluded first, because all_of is true for it. The unsigned char parameter
// matters: isdigit is undefined for negative values other than EOF.
bool isNumber(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string countryCode() {
  std::string country = platform::system().locale().country;
  if (country.empty()) return kUnknownCountry;
  std::transform(country.begin(), country.end(), country.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return country;
}

// True when a file exists at the path the setting names.
bool settingFileExists(const Dict& settings, const char* key) {
  std::string path = settings.text(key);
  return !path.empty() && fileExists(path);
}

}  // namespace

// client_ must exist before the registration, which uses its address as the filter.
VTFirmUpdateCheckController::VTFirmUpdateCheckController(Dict urlSettings)
    : settings_(std::move(urlSettings)), client_(std::make_unique<VTClientFirmUpdate>()) {
  registNotification();
}

VTFirmUpdateCheckController::~VTFirmUpdateCheckController() {
  // Observers go first, so no notification can reach a handler while the controller is being taken
  // apart.
  NotificationCenter::defaultCenter().removeObserver(this);
  // The exchange ends with the controller: its answers would arrive on the loop of a thread
  // that is about to end.
  client_.reset();
}

void VTFirmUpdateCheckController::registNotification() {
  NotificationCenter& center = NotificationCenter::defaultCenter();
  // Naming the client as the object keeps out notifications of the same names posted by another
  // controller's client.
  const void* client = client_.get();
  center.addObserver(
      this, kVTClientFirmUpdateDidFinishDLNotofication,
      [this](const Notification& n) { didFinishDLNotofication(n); }, client);
  center.addObserver(
      this, kVTClientFirmUpdateDidFailDLNotofication,
      [this](const Notification& n) { didFailDLNotofication(n); }, client);
  center.addObserver(
      this, kVTClientFirmUpdateDidFailConnectionNotification,
      [this](const Notification& n) { didFailConnectionNotification(n); }, client);
  center.addObserver(
      this, kVTClientFirmUpdateServerErrConnectionNotofication,
      [this](const Notification& n) { serverErrConnectionNotofication(n); }, client);
}

// Builds "M<major>_<minor>", with the minor number kept only below major version 11: "10.15.7"
// gives M10_15, "13.4" gives M13_0, and a first part that is not a number gives M0_0.
std::string VTFirmUpdateCheckController::osInfoVersion(const std::string& osVersion) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = osVersion.find('.', start);
    parts.push_back(
        osVersion.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (!isNumber(parts[0])) return "M0_0";
  std::string minor = "0";
  // Four digits are enough for the comparison and keep stoi from overflowing on a long run of
  // digits.
  if (std::stoi(parts[0].substr(0, 4)) < 11 && parts.size() > 1 && isNumber(parts[1]))
    minor = parts[1];
  return "M" + parts[0] + "_" + minor;
}

std::string VTFirmUpdateCheckController::serverURL() const {
  // The existence of the file is the switch; its content is not read.
  if (settingFileExists(settings_, kVTFirmUpdateEnableTestServer)) {
    return "http://" + settings_.text(kVTFirmUpdateTestServerHost) + kVTFirmUpdateTestServerPath;
  }
  return settings_.text(kVTFirmUpdateCheckControllerServerURL);
}

bool VTFirmUpdateCheckController::queryNewFirmwareInfo(const std::optional<Dict>& request) {
  if (!request) return false;
  const Dict* given = request->dict(kFirmRequestInfo);
  // A request without this entry starts from an empty dictionary and still gets the fields added
  // below.
  Dict requestInfo = given ? *given : Dict();
  Dict osInfo{{kFirmVersion, osInfoVersion(platform::system().osVersion())}};
  requestInfo.set("FirmupdateToolSetting", Dict{{"OsInfo", std::move(osInfo)}});
  requestInfo.set(kFirmVersion, kRequestProtocolVersion);
  requestInfo.set("Locale", countryCode());

  std::optional<std::string> document =
      VTXMLConverter::copyXMLWithPropertyList(requestInfo, kFirmRequestInfo);
  if (!document) return false;
  // The move empties requestInfo, so it comes after the document has been made from it.
  requestInfo_.setInfo(Value(Dict{{kFirmRequestInfo, std::move(requestInfo)}}));
  client_->checkFirmUpdate(serverURL(), *document);
  return true;
}

// Returns a pointer to the member responseInfo_, so the result lasts no longer than the controller
// and is overwritten by the next query.
const VTInfoFirmUpdate* VTFirmUpdateCheckController::getNewFirmwareInfo(
    const std::optional<Dict>& request) {
  if (!queryNewFirmwareInfo(request)) return nullptr;
  // Removes an earlier answer that the loop would take for the new one. Doing so after the start
  // is in time, as the new answer is delivered only while the run loop runs below.
  responseInfo_ = VTInfoFirmUpdate();
  for (int cycle = 0; cycle < kWaitCycles; ++cycle) {
    // Looked at before each cycle, so a failure reported during one cycle ends the wait ahead of
    // the next.
    if (status_ != kStatusNoFailure) return nullptr;
    RunLoop::current().runFor(kWaitCycle);
    if (responseInfo_.infoFirmUpdate()) return &responseInfo_;
  }
  logLine("! firmware server answer not within the wait");
  return nullptr;
}

// None means that no request could be built or no answer came; an empty string means that the
// answer named no tool or that its address was refused.
std::optional<std::string> VTFirmUpdateCheckController::getNewFirmUpdateToolPath(
    const Dict& device) {
  std::optional<Dict> request;
  if (settingFileExists(settings_, kVTFirmUpdateDummyFirmInfoFile)) {
    request = readPlistDict(settings_.text(kVTFirmUpdateDummyFirmInfoFile));
  } else {
    request = VTDeviceFirmInfoGetter::getDeviceFirmInfo(device);
  }
  if (!request || request->empty()) return std::nullopt;
  const VTInfoFirmUpdate* info = getNewFirmwareInfo(request);
  if (!info) return std::nullopt;
  std::string jump = info->firmUpdateToolJumpPathInExpandedInfoAtIndex(0);
  std::vector<std::string> hosts = settings_.texts(kVTFirmUpdateToolHosts);
  // An empty address skips the check, since there is nothing to refuse, and is returned as it is.
  if (!jump.empty() && !isAcceptableFirmUpdateToolAddress(jump, serverURL(), hosts)) {
    logLine("! firmware update tool address refused: not https or not from an accepted host");
    return std::string();
  }
  return jump;
}

void VTFirmUpdateCheckController::didFinishDLNotofication(const Notification& notification) {
  std::optional<Dict> response = VTXMLConverter::copyDictWithURLString(
      notification.userInfo.text(kVTClientFirmUpdateResponsePath));
  // A response that cannot be converted is stored as none and leaves status_ alone, so it does not
  // count as a failure in the wait loop.
  responseInfo_.setInfo(response ? std::optional<Value>(Value(*response)) : std::nullopt);
}

void VTFirmUpdateCheckController::didFailDLNotofication(const Notification&) {
  setMStatus(kStatusDownloadFailed);
}

void VTFirmUpdateCheckController::didFailConnectionNotification(const Notification&) {
  setMStatus(kStatusConnectionFailed);
}

// Shares its status with a failed connection; the wait loop only asks whether there was a failure,
// and the log tells the two apart.
void VTFirmUpdateCheckController::serverErrConnectionNotofication(const Notification&) {
  setMStatus(kStatusConnectionFailed);
}

}  // namespace vt
