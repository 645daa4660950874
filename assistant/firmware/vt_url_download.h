#pragma once
// VTURLDownload fetches one address (GET, no cache, 60 s time-out) on the main thread's run loop
// and tells its delegate about progress, success with all bytes, or failure. A response with an
// HTTP status of 400 or more is a failure: its body is not the file asked for.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/value.h"
#include "platform/http.h"

namespace vt {

class VTURLDownloadDelegate {
 public:
  virtual ~VTURLDownloadDelegate() = default;
  // Percent received, 0 to 100; 100 at once when the server announces no length.
  virtual void updateProgress(float /*percentage*/) {}
  virtual void didDownloadSuccess(const std::string& /*receiveData*/,
                                  const std::optional<Value>& /*userState*/) {}
  virtual void downloadFailWithError(const std::string& /*error*/) {}
};

class VTURLDownload {
 public:
  explicit VTURLDownload(std::string urlString) : urlString_(std::move(urlString)) {}
  static std::unique_ptr<VTURLDownload> initWithURLString(std::string urlString) {
    return std::make_unique<VTURLDownload>(std::move(urlString));
  }
  ~VTURLDownload() { cacelDownload(); }
  VTURLDownload(const VTURLDownload&) = delete;
  VTURLDownload& operator=(const VTURLDownload&) = delete;

  // The delegate is not owned; it must outlive the download or cancel it.
  void setDelegate(VTURLDownloadDelegate* delegate) { delegate_ = delegate; }
  // Starts anew: a running request is dropped and the received bytes emptied.
  void startDownloadWithuserState(std::optional<Value> userState = std::nullopt);
  void cacelDownload();
  void resetURLString(std::string urlString) { urlString_ = std::move(urlString); }

  const std::string& urlString() const { return urlString_; }
  const std::string& receiveData() const { return receiveData_; }
  std::int64_t totalBytes() const { return totalBytes_; }
  bool isDownloading() const { return myConnection_ && myConnection_->running(); }

 private:
  void fail(const std::string& error);

  std::string urlString_;
  std::string receiveData_;
  std::int64_t totalBytes_ = 0;
  std::optional<Value> userState_;
  std::unique_ptr<platform::HttpTask> myConnection_;
  VTURLDownloadDelegate* delegate_ = nullptr;
};

}  // namespace vt
