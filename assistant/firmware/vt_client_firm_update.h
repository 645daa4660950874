#pragma once
// VTClientFirmUpdate performs the firmware server exchange in two steps: a GET of the server
// address (no cache, redirects followed, 90 s time-out) and then a POST of the request document
// to the address the GET finally reached (200 s time-out), whose answer is stored in
// "VtFirmUpdate.xml" in a folder private to this client. Both steps deliver on the run loop of
// the thread that started them, and the notifications below are posted there, with the client
// as object. One exchange at a time; releasing the client cancels it.

#include <memory>
#include <string>

#include "assistant/firmware/private_folder.h"
#include "foundation/value.h"
#include "platform/http.h"

namespace vt {

inline constexpr char kVTClientFirmUpdateDidFinishDLNotofication[] =
    "VTClientFirmUpdateDidFinishDLNotofication";
inline constexpr char kVTClientFirmUpdateDidFailDLNotofication[] =
    "VTClientFirmUpdateDidFailDLNotofication";
inline constexpr char kVTClientFirmUpdateDidFailConnectionNotification[] =
    "VTClientFirmUpdateDidFailConnectionNotification";
inline constexpr char kVTClientFirmUpdateServerErrConnectionNotofication[] =
    "VTClientFirmUpdateServerErrConnectionNotofication";
// The user information key of the finish notification: the path of the stored response.
inline constexpr char kVTClientFirmUpdateResponsePath[] = "path";
inline constexpr char kVTFirmUpdateResponseFileName[] = "VtFirmUpdate.xml";

class VTClientFirmUpdate {
 public:
  VTClientFirmUpdate();
  ~VTClientFirmUpdate();
  VTClientFirmUpdate(const VTClientFirmUpdate&) = delete;
  VTClientFirmUpdate& operator=(const VTClientFirmUpdate&) = delete;

  // Starts the exchange unless one is running; true when it was started.
  bool checkFirmUpdate(const std::string& serverURL, const std::string& sendData);
  void cancelFirmUpdate();

  void startConnectionWithURL(const std::string& url, const std::string& sendData);
  void startDownloadWithURL(const std::string& url, const std::string& sendData);
  void endConnection();
  void endDownload();

  // Where the response is stored; empty when the private folder could not be made.
  std::string responsePath() const { return folder_.pathFor(kVTFirmUpdateResponseFileName); }

 private:
  void post(const char* name, Dict userInfo = {});

  PrivateFolder folder_{"VtFirmUpdate"};
  std::string sendData_;
  std::unique_ptr<platform::HttpTask> connection_;
  std::unique_ptr<platform::HttpTask> download_;
};

}  // namespace vt
