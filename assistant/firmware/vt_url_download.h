#pragma once
// VTURLDownload fetches one address (GET, no cache, 60 s time-out) on the main thread's run loop
// straight into a file, so the disk bounds it and not the memory, and tells its delegate about
// progress, success with the file, or failure. The file takes its name only once the whole body
// is on the disk, as the success is told; until then, after a failure, and after a cancel that
// comes before the success is told, an older file of that name stays as it was.
// A response with an HTTP status of 400 or more is a failure: its body is not the file asked for.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/value.h"
#include "platform/http.h"

namespace vt {

struct VTURLDownloadError {
  std::string description;
  // The errno of a file that could not be written (ENOSPC for a full disk); 0 when the cause
  // lies with the server or the connection.
  int fileError = 0;
};

class VTURLDownloadDelegate {
 public:
  virtual ~VTURLDownloadDelegate() = default;
  // Percent received, 0 to 100; 100 at once when the server announces no length.
  virtual void updateProgress(float /*percentage*/) {}
  // The whole body is in the file.
  virtual void didDownloadSuccess(const std::string& /*filePath*/,
                                  const std::optional<Value>& /*userState*/) {}
  virtual void downloadFailWithError(const VTURLDownloadError& /*error*/) {}
};

class VTURLDownload {
 public:
  VTURLDownload(std::string urlString, std::string filePath)
      : urlString_(std::move(urlString)), filePath_(std::move(filePath)) {}
  static std::unique_ptr<VTURLDownload> initWithURLString(std::string urlString,
                                                          std::string filePath) {
    return std::make_unique<VTURLDownload>(std::move(urlString), std::move(filePath));
  }
  ~VTURLDownload() { cacelDownload(); }
  VTURLDownload(const VTURLDownload&) = delete;
  VTURLDownload& operator=(const VTURLDownload&) = delete;

  // The delegate is not owned; it must outlive the download or cancel it.
  void setDelegate(VTURLDownloadDelegate* delegate) { delegate_ = delegate; }
  // Starts anew: a running request is dropped and the count of received bytes emptied.
  void startDownloadWithuserState(std::optional<Value> userState = std::nullopt);
  void cacelDownload();
  void resetURLString(std::string urlString) { urlString_ = std::move(urlString); }

  const std::string& urlString() const { return urlString_; }
  const std::string& filePath() const { return filePath_; }
  // The bytes received so far, and the length the server announced (0 when none).
  std::uint64_t receivedBytes() const { return receivedBytes_; }
  std::int64_t totalBytes() const { return totalBytes_; }
  bool isDownloading() const { return myConnection_ && myConnection_->running(); }

 private:
  void fail(const VTURLDownloadError& error);

  std::string urlString_;
  std::string filePath_;
  std::uint64_t receivedBytes_ = 0;
  std::int64_t totalBytes_ = 0;
  std::optional<Value> userState_;
  std::unique_ptr<platform::HttpTask> myConnection_;
  VTURLDownloadDelegate* delegate_ = nullptr;
};

}  // namespace vt
