/*
 * Downloads one file from a URL to disk and reports progress, success or failure to an optional
 * delegate. Starting replaces the previous task and resets the counters; the task's callbacks then
 * use the main run loop and refer to this object.
 */
#include "assistant/firmware/vt_url_download.h"

#include <chrono>

#include "foundation/log.h"
#include "foundation/run_loop.h"

namespace vt {
namespace {
constexpr auto kDownloadTimeout = std::chrono::seconds(60);
}  // namespace

void VTURLDownload::startDownloadWithuserState(std::optional<Value> userState) {
  myConnection_.reset();
  receivedBytes_ = 0;
  totalBytes_ = 0;
  userState_ = std::move(userState);

  platform::HttpRequest request;
  request.url = urlString_;
  request.timeout = kDownloadTimeout;
  request.ignoreCache = true;
  // The tool may be large and the line slow: only silences end it, and only the disk bounds it.
  request.boundedByTimeout = false;
  request.maxBodyBytes = 0;
  request.outputFile = filePath_;
  request.failOnErrorStatus = true;  // an error page is not the tool
  platform::HttpTask::Callbacks callbacks;
  callbacks.response = [this](const platform::HttpResponseHead& head) {
    totalBytes_ = head.expectedLength > 0 ? head.expectedLength : 0;  // unknown counts as none
  };
  // 50 bytes of an expected 200 report 25 percent. With an unknown length every report says 100,
  // which also avoids dividing by zero.
  callbacks.written = [this](std::uint64_t bytes) {
    receivedBytes_ = bytes;
    if (!delegate_) return;
    float percentage = totalBytes_ == 0 ? 100.0f
                                        : static_cast<float>(receivedBytes_) /
                                              static_cast<float>(totalBytes_) * 100.0f;
    delegate_->updateProgress(percentage);
  };
  callbacks.finished = [this](const platform::HttpResponse& response) {
    if (!response.completed) {
      fail({response.error, response.fileError});
      return;
    }
    if (delegate_) delegate_->didDownloadSuccess(filePath_, userState_);
  };
  // Checked before a task exists, so the delegate hears of this failure during the start call
  // itself.
  if (filePath_.empty()) {
    fail({"no file to download into"});
    return;
  }
  myConnection_ =
      platform::HttpTask::start(std::move(request), std::move(callbacks), RunLoop::main());
}

// May run inside the task's own finished callback, so it cancels the task but does not destroy it.
void VTURLDownload::fail(const VTURLDownloadError& error) {
  if (myConnection_) myConnection_->cancel();
  logFormat("! firmware update tool download failed: %s", error.description.c_str());
  if (delegate_) delegate_->downloadFailWithError(error);
}

// Tells the delegate nothing.
void VTURLDownload::cacelDownload() {
  myConnection_.reset();
}

}  // namespace vt
