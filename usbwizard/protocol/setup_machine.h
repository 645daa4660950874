#pragma once
// TAVOSetupMachine: the wizard's conversations with the machine in its wireless configuration
// dialect over USB: whether it has a wireless option, the networks it sees, and writing the
// chosen settings with the machine's verdict, its retries and the switch back to wired.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/value.h"
#include "usbwizard/model/setting_info.h"
#include "usbwizard/usb/usb_communicator_controller.h"

namespace vt {

// One written object: its number (with a .1, .2, .0 suffix where it has one) and its value.
using TAVOSettingEntry = std::pair<std::string, std::string>;

class TAVOSetupMachine {
 public:
  static constexpr double kAnswerTimeoutSeconds = 5.0;
  static constexpr int kScanReads = 5;
  static constexpr int kSettingPolls = 12;
  // Setting statuses besides the machine's report codes.
  static constexpr std::int32_t kSettingAccepted = 0;
  static constexpr std::int32_t kSettingUnreachable = -1;
  static constexpr std::int32_t kSettingNoWirelessOption = -2;
  // A setting that the dialect cannot carry (makeSettingPJLCommand gave none): nothing was sent.
  static constexpr std::int32_t kSettingNotSendable = -3;
  static constexpr std::int32_t kReportCodeUnreadable = 2;

  explicit TAVOSetupMachine(std::optional<std::string> modelName) : mController(modelName) {}

  // The machine's answer to the wireless-option question; "0" means it has none.
  std::optional<std::string> wirelessOptionAvailable();
  // The network list (element 0 the capability record, then access points and certificates);
  // status is the scan-start job's send status (7 when the machine never appeared).
  std::optional<Array> getWirelessNetworkScanDataArray(std::int32_t& status);
  // 0 accepted, -1 unreachable, or the machine's report code. The retries change encryption,
  // authentication and isEncMixedMode of the settings.
  std::int32_t setAndGetStatusWirelessNetworkSetting(TAVOSettingInfo& settingInfo);

  platform::USBReturn wirelessNetworkScan();
  std::optional<std::string> getWirelessNetworkScan();
  platform::USBReturn sendSettingCommand(std::string_view body);
  std::optional<std::string> getSettingResult();
  // answered, when given, tells whether the machine answered at all (a code of -1 it reports
  // reads like the unreachable status).
  std::int32_t getWlanReportCodeCommand(bool* answered = nullptr);
  void switchWirelessToWired();

  // The scan answer's payload parsed into the network list; none for an access-point header
  // without the authentication and encryption columns, or for a line that is not UTF-8 other than
  // an access point's, which is left out (its name is not text).
  static std::optional<Array> strResultToArrResult(std::string_view payload);
  // The payload without a last record that the end of the read cut short: the text after its
  // last CR LF, unless that is the answer's own end (nothing, or the form feed that closes it).
  // A read carries kReadBufferSize bytes, so a longer answer always ends in such a record.
  static std::string_view withoutCutRecord(std::string_view payload);
  // The objects a setting job writes, in writing order.
  static std::vector<TAVOSettingEntry> settingInfoToArray(const TAVOSettingInfo& settingInfo);
  // The job body: one write line per entry, the progress object first, the .0/.1 halves of
  // the pre-shared key, the server ID and the user ID after all others (in that order), the
  // setting-end object last. None when an object or value
  // holds a double quote or a control character (TAVOIsPJLValueText).
  static std::optional<std::string> makeSettingPJLCommand(
      const std::vector<TAVOSettingEntry>& entries);
  // The quoted value after the echoed command, else everything after it; none without the echo.
  static std::optional<std::string> pickupResponseWithPJLCommand(std::string_view command,
                                                                 std::string_view response);
  static bool isAuthKeyAndEncryptKeyExist(const std::vector<std::string>& names);
  // The leading integer of a text, as a number reader takes it (0 when there is none).
  static std::int64_t leadingInteger(std::string_view text);

  TAVOUSBCommunicatorController& controller() { return mController; }
  // Told the body of every setting job before it is sent (for diagnostics).
  std::function<void(std::string_view body)> onSettingJob;
  // Told before each pause of a conversation (for diagnostics): a wait for the next read of the
  // network list (number 1 to kScanReads) or for the next poll of the setting progress (1 to
  // kSettingPolls, counted again for each setting job), and its length.
  enum class Pause { ScanRead, SettingPoll };
  std::function<void(Pause pause, int number, std::chrono::seconds length)> onPause;

 private:
  std::optional<std::string> exchange(std::string_view body);

  TAVOUSBCommunicatorController mController;
};

}  // namespace vt
