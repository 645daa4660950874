/*
 * Runs an HTTP exchange in two steps: a GET whose body is discarded, then a POST of the caller's
 * document to the address the GET ended at. connection_ and download_ own the running tasks and
 * also serve as the busy flags, so each finished callback clears its own before it goes on or
 * reports. The outcome reaches the outside as a notification posted with this client as its
 * object.
 */
#include "assistant/firmware/vt_client_firm_update.h"

#include <chrono>

#include "foundation/log.h"
#include "foundation/notification_center.h"

namespace vt {
namespace {

constexpr auto kConnectionTimeout = std::chrono::seconds(90);
constexpr auto kDownloadTimeout = std::chrono::seconds(200);

}  // namespace

VTClientFirmUpdate::VTClientFirmUpdate() = default;

VTClientFirmUpdate::~VTClientFirmUpdate() {
  // The callbacks capture this, so the tasks are dropped while the members they use still exist.
  cancelFirmUpdate();
}

void VTClientFirmUpdate::post(const char* name, Dict userInfo) {
  NotificationCenter::defaultCenter().post(name, this, std::move(userInfo));
}

bool VTClientFirmUpdate::checkFirmUpdate(const std::string& serverURL,
                                         const std::string& sendData) {
  // Either step counts as running, so a call made during the POST is refused too.
  if (connection_ || download_) return false;
  sendData_ = sendData;
  startConnectionWithURL(serverURL, sendData_);
  return true;
}

void VTClientFirmUpdate::cancelFirmUpdate() {
  if (connection_) endConnection();
  if (download_) endDownload();
}

void VTClientFirmUpdate::startConnectionWithURL(const std::string& url,
                                                const std::string& sendData) {
  platform::HttpRequest request;
  request.url = url;
  request.timeout = kConnectionTimeout;
  request.ignoreCache = true;
  platform::HttpTask::Callbacks callbacks;
  callbacks.data = [](std::string_view) {};  // the body of the first step is not kept
  // sendData is captured as a copy, because the caller's reference may be gone when the answer
  // arrives.
  callbacks.finished = [this, sendData](const platform::HttpResponse& response) {
    // Cleared before the outcome is reported, so whoever reacts to a failure notification finds no
    // exchange running and can start another.
    endConnection();
    if (!response.completed) {
      logFormat("! firmware server connection failed: %s", response.error.c_str());
      // Every failing branch ends the exchange here; the POST is started only from the last
      // branch.
      post(kVTClientFirmUpdateDidFailConnectionNotification);
    } else if (response.status > 399) {
      logFormat("! firmware server answered %d", response.status);
      post(kVTClientFirmUpdateServerErrConnectionNotofication);
    } else {
      startDownloadWithURL(response.finalURL, sendData);
    }
  };
  connection_ = platform::HttpTask::start(std::move(request), std::move(callbacks));
}

void VTClientFirmUpdate::startDownloadWithURL(const std::string& url, const std::string& sendData) {
  platform::HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.timeout = kDownloadTimeout;
  request.ignoreCache = true;
  request.body = sendData;
  request.headers = {{"Content-Length", std::to_string(static_cast<int>(sendData.size()))},
                     {"Content-Type", "application/x-www-form-urlencoded"}};
  request.outputFile = responsePath();
  platform::HttpTask::Callbacks callbacks;
  callbacks.finished = [this](const platform::HttpResponse& response) {
    endDownload();
    // Without a private folder there is no path to hand over, so even a completed transfer is then
    // reported as failed.
    if (!response.completed || responsePath().empty()) {
      logFormat("! firmware information download failed: %s", response.error.c_str());
      post(kVTClientFirmUpdateDidFailDLNotofication);
      return;
    }
    post(kVTClientFirmUpdateDidFinishDLNotofication,
         Dict{{kVTClientFirmUpdateResponsePath, responsePath()}});
  };
  download_ = platform::HttpTask::start(std::move(request), std::move(callbacks));
}

// Ending a step from its own finished callback is safe: the task keeps what it runs alive.
void VTClientFirmUpdate::endConnection() {
  connection_.reset();
}

void VTClientFirmUpdate::endDownload() {
  download_.reset();
}

}  // namespace vt
