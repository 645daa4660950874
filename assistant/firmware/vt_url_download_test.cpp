#include "assistant/firmware/vt_url_download.h"

#include <gtest/gtest.h>

#include "foundation/run_loop.h"
#include "platform/loopback_http_server.h"

namespace vt {
namespace {

class Recorder : public VTURLDownloadDelegate {
 public:
  void updateProgress(float percentage) override { progress.push_back(percentage); }
  void didDownloadSuccess(const std::string& data, const std::optional<Value>& state) override {
    ++successes;
    bytes = data;
    userState = state;
    RunLoop::main().stop();
  }
  void downloadFailWithError(const std::string& e) override {
    ++failures;
    error = e;
    RunLoop::main().stop();
  }
  std::vector<float> progress;
  int successes = 0;
  int failures = 0;
  std::string bytes;
  std::string error;
  std::optional<Value> userState = Value("unset");
};

class URLDownload : public ::testing::Test {
 protected:
  URLDownload() {
    server.server().Get("/tool/FWUpdate.dmg",
                        [this](const httplib::Request&, httplib::Response& res) {
                          res.set_content(image, "application/octet-stream");
                        });
    server.server().Get("/chunked.dmg", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [this](size_t offset,
                                                                          httplib::DataSink& sink) {
        if (offset >= image.size()) {
          sink.done();
          return true;
        }
        return sink.write(image.data() + offset, std::min<size_t>(65536, image.size() - offset));
      });
    });
    server.server().Get("/missing.dmg", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("<html>not found</html>", "text/html");
    });
  }

  // Runs the main loop until the download reports its end.
  void run(VTURLDownload& download) {
    download.setDelegate(&recorder);
    download.startDownloadWithuserState();
    RunLoop::main().runFor(std::chrono::seconds(30));
  }

  std::string image = std::string(300000, 'i') + "end";
  LoopbackHttpServer server;
  Recorder recorder;
};

TEST_F(URLDownload, ProgressUpToAllTheBytes) {
  VTURLDownload download(server.url("/tool/FWUpdate.dmg"));
  run(download);
  EXPECT_EQ(recorder.successes, 1);
  EXPECT_EQ(recorder.bytes, image);
  EXPECT_EQ(recorder.userState, std::nullopt);
  EXPECT_EQ(download.totalBytes(), static_cast<std::int64_t>(image.size()));
  ASSERT_FALSE(recorder.progress.empty());
  EXPECT_TRUE(std::is_sorted(recorder.progress.begin(), recorder.progress.end()));
  EXPECT_FLOAT_EQ(recorder.progress.back(), 100.0f);
}

TEST_F(URLDownload, NoAnnouncedLengthJumpsTo100) {
  VTURLDownload download(server.url("/chunked.dmg"));
  run(download);
  EXPECT_EQ(recorder.successes, 1);
  EXPECT_EQ(recorder.bytes, image);
  EXPECT_EQ(download.totalBytes(), 0);
  ASSERT_FALSE(recorder.progress.empty());
  for (float p : recorder.progress) EXPECT_FLOAT_EQ(p, 100.0f);
}

TEST_F(URLDownload, ErrorStatusOrNoServerIsAFailure) {
  for (const std::string& url :
       {server.url("/missing.dmg"), std::string("http://127.0.0.1:1/x.dmg")}) {
    Recorder fresh;
    recorder = fresh;
    VTURLDownload download(url);
    run(download);
    EXPECT_EQ(recorder.failures, 1) << url;
    EXPECT_EQ(recorder.successes, 0) << url;
    EXPECT_FALSE(recorder.error.empty()) << url;
  }
}

TEST_F(URLDownload, StartingAgainDropsTheFirstRequest) {
  VTURLDownload download(server.url("/chunked.dmg"));
  download.setDelegate(&recorder);
  download.startDownloadWithuserState();
  download.resetURLString(server.url("/tool/FWUpdate.dmg"));
  run(download);
  RunLoop::main().runFor(Duration::zero());  // whatever else reached the loop
  EXPECT_EQ(recorder.successes, 1);
  EXPECT_EQ(recorder.bytes, image);
  EXPECT_EQ(download.totalBytes(), static_cast<std::int64_t>(image.size()));
}

TEST_F(URLDownload, CancelledDownloadReportsNothing) {
  VTURLDownload download(server.url("/tool/FWUpdate.dmg"));
  download.setDelegate(&recorder);
  download.startDownloadWithuserState();
  EXPECT_TRUE(download.isDownloading());
  download.cacelDownload();
  EXPECT_FALSE(download.isDownloading());
  RunLoop::main().runFor(Duration::zero());
  EXPECT_EQ(recorder.successes + recorder.failures, 0);
  EXPECT_TRUE(recorder.progress.empty());
}

}  // namespace
}  // namespace vt
