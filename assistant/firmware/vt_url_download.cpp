#include "assistant/firmware/vt_url_download.h"

#include <chrono>

#include "foundation/log.h"
#include "foundation/run_loop.h"

namespace vt {
namespace {
constexpr auto kDownloadTimeout = std::chrono::seconds(60);
constexpr int kFirstErrorStatus = 400;
}  // namespace

void VTURLDownload::startDownloadWithuserState(std::optional<Value> userState) {
  myConnection_.reset();
  receiveData_.clear();
  totalBytes_ = 0;
  userState_ = std::move(userState);

  platform::HttpRequest request;
  request.url = urlString_;
  request.timeout = kDownloadTimeout;
  request.ignoreCache = true;
  // The tool may be large and the line slow: only silences end it, and no size limit applies.
  request.boundedByTimeout = false;
  request.maxBodyBytes = 0;
  platform::HttpTask::Callbacks callbacks;
  callbacks.response = [this](const platform::HttpResponseHead& head) {
    if (head.status >= kFirstErrorStatus) {
      fail("the server answered with status " + std::to_string(head.status));
      return;
    }
    totalBytes_ = head.expectedLength > 0 ? head.expectedLength : 0;  // unknown counts as none
  };
  callbacks.data = [this](std::string_view piece) {
    receiveData_.append(piece);
    if (!delegate_) return;
    float percentage = totalBytes_ == 0 ? 100.0f
                                        : static_cast<float>(receiveData_.size()) /
                                              static_cast<float>(totalBytes_) * 100.0f;
    delegate_->updateProgress(percentage);
  };
  callbacks.finished = [this](const platform::HttpResponse& response) {
    if (!response.completed) {
      fail(response.error);
      return;
    }
    if (delegate_) delegate_->didDownloadSuccess(receiveData_, userState_);
  };
  myConnection_ =
      platform::HttpTask::start(std::move(request), std::move(callbacks), RunLoop::main());
}

void VTURLDownload::fail(const std::string& error) {
  if (myConnection_) myConnection_->cancel();
  logFormat("! firmware update tool download failed: %s", error.c_str());
  if (delegate_) delegate_->downloadFailWithError(error);
}

void VTURLDownload::cacelDownload() {
  myConnection_.reset();
}

}  // namespace vt
