/*
 * Sends PJL jobs to the machine and turns its text answers into statuses and lists. A scan or a
 * setting is started by one job, then followed by reads at fixed pauses taken through clock(),
 * with onPause told before each. Scan records gather over several reads and are parsed once at the
 * end. A setting that is not accepted is sent again with other methods written into the caller's
 * settings, and when none are left the report code becomes the result.
 */
#include "usbwizard/protocol/setup_machine.h"

#include <chrono>

#include "devices/pjl/wireless_objects.h"
#include "foundation/clock.h"
#include "foundation/log.h"
#include "foundation/split.h"
#include "usbwizard/model/method_codes.h"
#include "usbwizard/protocol/wireless_jobs.h"

namespace vt {

using namespace std::chrono_literals;

namespace {
constexpr auto kScanPause = 20s;
constexpr auto kPollPause = 15s;
constexpr platform::USBReturn kDeviceNotFound = TAVOUSBCommunicator::kNotFound;
}  // namespace

std::optional<std::string> TAVOSetupMachine::exchange(std::string_view body) {
  std::optional<std::string> answer =
      mController.sendAndReadString(TAVOMakeJob(body), kAnswerTimeoutSeconds);
  // An empty answer counts as none, so callers index into pieces of real text only.
  if (!answer || answer->empty()) return std::nullopt;
  return answer;
}

std::optional<std::string> TAVOSetupMachine::wirelessOptionAvailable() {
  std::optional<std::string> answer = exchange(kTAVOWirelessOptionCommand);
  if (!answer) return std::nullopt;
  std::vector<std::string_view> pieces = splitText(*answer, "\r\n");
  // Exactly three pieces are required: a first line, the value and whatever follows its CR LF. Any
  // other shape gives no answer rather than a wrong one.
  if (pieces.size() != 3) return std::nullopt;
  return std::string(pieces[1]);
}

platform::USBReturn TAVOSetupMachine::wirelessNetworkScan() {
  return mController.sendString(TAVOMakeJob(kTAVOScanStartCommand));
}

std::optional<std::string> TAVOSetupMachine::getWirelessNetworkScan() {
  // Read as bytes, not as UTF-8: a network name that is not UTF-8 costs only its own record
  // (strResultToArrResult), not the whole list.
  std::string job = TAVOMakeJob(kTAVOScanResultCommand);
  std::optional<Data> answer =
      mController.sendAndReadData(Data(job.begin(), job.end()), kAnswerTimeoutSeconds);
  if (!answer || answer->empty()) return std::nullopt;
  return pickupResponseWithPJLCommand(kTAVOScanResultCommand,
                                      std::string(answer->begin(), answer->end()));
}

std::optional<Array> TAVOSetupMachine::getWirelessNetworkScanDataArray(std::int32_t& status) {
  // A known device URI skips the wait.
  if (!mController.deviceURI() && !mController.waitReadyAndSetDeviceURI()) {
    status = static_cast<std::int32_t>(kDeviceNotFound);
    return std::nullopt;
  }
  status = static_cast<std::int32_t>(wirelessNetworkScan());
  if (status != 0) return std::nullopt;
  std::string accumulated;
  for (int i = 0; i < kScanReads; ++i) {
    if (onPause) onPause(Pause::ScanRead, i + 1, kScanPause);
    clock().sleepFor(kScanPause);
    std::optional<std::string> payload = getWirelessNetworkScan();
    if (!payload) return std::nullopt;
    std::int64_t count = leadingInteger(*payload);
    // -1 means the scan is still running. It uses up one of the reads and adds nothing, so five of
    // them leave an empty text to parse.
    if (count == -1) continue;
    // Zero, another negative count or text without a leading number ends the scan and drops
    // records gathered earlier, while status stays 0.
    if (count < 1) return std::nullopt;
    accumulated += withoutCutRecord(*payload);
    // A whole answer has the count line, count records and the text after the last CR LF: a count
    // of 3 gives 5 pieces. With fewer, another read follows and its records are appended, so a
    // network can be listed twice.
    if (static_cast<std::int64_t>(splitText(*payload, "\r\n").size()) == count + 2) break;
  }
  return strResultToArrResult(accumulated).value_or(Array{});
}

platform::USBReturn TAVOSetupMachine::sendSettingCommand(std::string_view body) {
  if (onSettingJob) onSettingJob(body);
  return mController.sendString(TAVOMakeJob(body));
}

std::optional<std::string> TAVOSetupMachine::getSettingResult() {
  std::optional<std::string> answer = exchange(kTAVOSettingProgressCommand);
  if (!answer) return std::nullopt;
  std::vector<std::string_view> pieces = splitText(*answer, "\"");
  if (pieces.size() < 2) return std::nullopt;
  return std::string(pieces[1]);
}

std::int32_t TAVOSetupMachine::getWlanReportCodeCommand(bool* answered) {
  std::optional<std::string> answer = exchange(kTAVOReportCodeCommand);
  if (answered) *answered = answer.has_value();
  if (!answer) return kSettingUnreachable;
  std::vector<std::string_view> pieces = splitText(*answer, "\"");
  // The code follows the object and its colon.
  const std::size_t codeAt = std::string_view(kReportCodeObject).size() + 1;
  if (pieces.size() < 2 || pieces[1].size() < codeAt) return kReportCodeUnreadable;
  std::string_view code = pieces[1].substr(codeAt);
  // An answer that ends at the colon gives -1 too, which is why answered is reported separately.
  if (code.empty()) return kSettingUnreachable;
  return static_cast<std::int32_t>(leadingInteger(code));
}

void TAVOSetupMachine::switchWirelessToWired() {
  mController.sendString(TAVOMakeJob(kTAVOSwitchToWiredCommand));
}

std::int32_t TAVOSetupMachine::setAndGetStatusWirelessNetworkSetting(TAVOSettingInfo& settingInfo) {
  TAVOUserSettings& u = settingInfo.userSettings;
  // Ends after at most three jobs, since each retry removes the condition that allowed it. The
  // body is rebuilt each time from the changed settings.
  while (true) {
    std::optional<std::string> body = makeSettingPJLCommand(settingInfoToArray(settingInfo));
    if (!body) {
      logLine("! Setting not sent: a value holds a double quote or a control character");
      return kSettingNotSendable;
    }
    if (sendSettingCommand(*body) != platform::kUSBReturnSuccess) return kSettingUnreachable;
    for (int poll = 0; poll < kSettingPolls; ++poll) {
      if (onPause) onPause(Pause::SettingPoll, poll + 1, kPollPause);
      clock().sleepFor(kPollPause);
      std::optional<std::string> progress = getSettingResult();
      if (!progress || progress->empty()) return kSettingUnreachable;
      char last = progress->back();
      // Only the last character counts: 1 is acceptance, 0 or a non-digit means poll again, and 2
      // to 9 end the polling.
      int digit = last >= '0' && last <= '9' ? last - '0' : 0;
      if (digit == 1) return kSettingAccepted;
      if (digit != 0) break;
    }
    // Mixed mode is tried before open system. Authentication 1 with encryption 4 and mixed mode
    // goes out as 1/4, then 1/3, then 2/3. Running out of polls leads here as well.
    if (u.isEncMixedMode) {
      u.encryption = kTAVOEncryptionTKIP;
      u.isEncMixedMode = false;
    } else if (u.authentication == kTAVOAuthOpenSystem) {
      u.authentication = kTAVOAuthSharedKey;
      u.isEncMixedMode = false;
    } else {
      break;
    }
  }
  bool answered = false;
  std::int32_t code = getWlanReportCodeCommand(&answered);
  // The machine did not accept the settings: a report code of 0 must not read as success.
  if (code == kSettingAccepted) code = kReportCodeUnreadable;
  // Whatever code it reports, a machine that still answers gets its wired interface back.
  if (answered && !settingInfo.isAdvanced) switchWirelessToWired();
  return code;
}

}  // namespace vt
