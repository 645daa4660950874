#pragma once
// VTFirmUpdateCheckController asks the firmware notice server, for one machine, whether an
// update tool should be offered. It builds the request (the machine's firmware information, the
// OS version, the protocol version "3.0" and the locale's country), hands it to its client and
// waits up to 4 cycles of 1.0 s, running the current thread's loop, for the answer.
//
// Settings (the assistant's "URLSetting"): "kVTFirmUpdateCheckControllerServerURL", the server;
// "enableTestServer", a path: when a file exists there, the test server at the host
// "firmUpdateTestServerHost" is asked instead; "dummyFirmInfoFile", a path: when a file exists
// there, the request is read from it and the machine is not asked; "firmUpdateToolHosts", the
// hosts besides the server's own from which an update tool is accepted (https only).

#include <memory>
#include <optional>
#include <string>

#include "assistant/firmware/vt_client_firm_update.h"
#include "assistant/firmware/vt_info_firm_update.h"
#include "foundation/notification_center.h"
#include "foundation/value.h"

namespace vt {

inline constexpr char kVTFirmUpdateCheckControllerServerURL[] =
    "kVTFirmUpdateCheckControllerServerURL";
inline constexpr char kVTFirmUpdateEnableTestServer[] = "enableTestServer";
inline constexpr char kVTFirmUpdateDummyFirmInfoFile[] = "dummyFirmInfoFile";
inline constexpr char kVTFirmUpdateTestServerHost[] = "firmUpdateTestServerHost";
inline constexpr char kVTFirmUpdateToolHosts[] = "firmUpdateToolHosts";
inline constexpr char kVTFirmUpdateTestServerPath[] = "/ZOR_NOTICE/version.asmx/notice";

class VTFirmUpdateCheckController {
 public:
  // Status values of mStatus.
  static constexpr int kStatusNoFailure = 0;
  static constexpr int kStatusConnectionFailed =
      3;                                           // first step failed, or HTTP status 400 or more
  static constexpr int kStatusDownloadFailed = 4;  // second step failed

  explicit VTFirmUpdateCheckController(Dict urlSettings);
  ~VTFirmUpdateCheckController();
  VTFirmUpdateCheckController(const VTFirmUpdateCheckController&) = delete;
  VTFirmUpdateCheckController& operator=(const VTFirmUpdateCheckController&) = delete;

  // The download address of the first response row, the empty text when the response offers
  // none (or an address that is not accepted), none when the query failed.
  std::optional<std::string> getNewFirmUpdateToolPath(const Dict& device);
  // The response information, or nullptr when the query failed or timed out.
  const VTInfoFirmUpdate* getNewFirmwareInfo(const std::optional<Dict>& request);
  // True when the request was handed to the client.
  bool queryNewFirmwareInfo(const std::optional<Dict>& request);

  void didFinishDLNotofication(const Notification& notification);
  void didFailDLNotofication(const Notification& notification);
  void didFailConnectionNotification(const Notification& notification);
  void serverErrConnectionNotofication(const Notification& notification);

  int mStatus() const { return status_; }
  void setMStatus(int status) { status_ = status; }

  // The request last sent and the response last received.
  const VTInfoFirmUpdate& requestInfo() const { return requestInfo_; }
  const VTInfoFirmUpdate& responseInfo() const { return responseInfo_; }
  // The server asked: the test server when its file exists, else the configured one.
  std::string serverURL() const;

  // "M<major>_<minor>" of an OS version text: the minor number below major version 11, "0" from
  // 11 on ("10.15.7" gives M10_15, "12.3" M12_0); "M0_0" when the text holds no number.
  static std::string osInfoVersion(const std::string& osVersion);

 private:
  void registNotification();

  Dict settings_;
  std::unique_ptr<VTClientFirmUpdate> client_;
  VTInfoFirmUpdate requestInfo_;
  VTInfoFirmUpdate responseInfo_;
  int status_ = kStatusNoFailure;
};

}  // namespace vt
