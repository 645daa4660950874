/*
 * Runs real downloads from a loopback HTTP server into a temporary folder, then checks what the
 * delegate heard and what is left on the disk. The fixture serves one body in two ways, with an
 * announced length and chunked, and an error page besides. Its run() starts a download and turns
 * the main run loop until an end callback of the recorder stops it, so results are read only after
 * the loop has returned. The server's handlers read the shared body when a request arrives, so a
 * test that wants another body sets it before it starts the download.
 */
#include "assistant/firmware/vt_url_download.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "assistant/firmware/testing/small_disk.h"
#include "foundation/files.h"
#include "foundation/run_loop.h"
#include "foundation/test_folder.h"
#include "platform/loopback_http_server.h"

namespace vt {
namespace {

// Both end callbacks stop the main loop, which lets run() return long before its limit. They count
// instead of setting a flag, so a download that reported its end twice would fail the tests.
class Recorder : public VTURLDownloadDelegate {
 public:
  void updateProgress(float percentage) override { progress.push_back(percentage); }
  void didDownloadSuccess(const std::string& path, const std::optional<Value>& state) override {
    ++successes;
    filePath = path;
    userState = state;
    RunLoop::main().stop();
  }
  void downloadFailWithError(const VTURLDownloadError& e) override {
    ++failures;
    error = e;
    RunLoop::main().stop();
  }
  std::vector<float> progress;
  int successes = 0;
  int failures = 0;
  std::string filePath;
  VTURLDownloadError error;
  // Starts with a value that no download here passes on, so a success that brought nullopt differs
  // from one that never came.
  std::optional<Value> userState = Value("unset");
};

// The names in a folder.
std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // A directory iterator gives its entries in no fixed order; sorting makes the comparison with a
  // literal list possible.
  std::sort(names.begin(), names.end());
  return names;
}

class URLDownload : public ::testing::Test {
 protected:
  URLDownload() {
    server.server().Get("/tool/FWUpdate.dmg",
                        [this](const httplib::Request&, httplib::Response& res) {
                          res.set_content(image, "application/octet-stream");
                        });
    server.server().Get("/chunked.dmg", [this](const httplib::Request&, httplib::Response& res) {
      // Sent without a Content-Length. The provider is called again with a growing offset: the
      // default 300003 bytes go out as four pieces of 65536 and a last one of 37859.
      res.set_chunked_content_provider("application/octet-stream", [this](size_t offset,
                                                                          httplib::DataSink& sink) {
        if (offset >= image.size()) {
          // Marks the end of the chunked body; without it the client could not tell that the body
          // is complete.
          sink.done();
          return true;
        }
        return sink.write(image.data() + offset, std::min<size_t>(65536, image.size() - offset));
      });
    });
    server.server().Get("/missing.dmg", [](const httplib::Request&, httplib::Response& res) {
      // The error page has a body of its own, so a download that ignored the status would leave a
      // file behind.
      res.status = 404;
      res.set_content("<html>not found</html>", "text/html");
    });
  }

  // Runs the main loop until the download reports its end.
  void run(VTURLDownload& download) {
    download.setDelegate(&recorder);
    download.startDownloadWithuserState();
    // The 30 seconds only bound a download that never reports; both counts then stay 0 and the
    // expectations fail instead of the test hanging.
    RunLoop::main().runFor(std::chrono::seconds(30));
  }

  // The order of the members matters: saved is built from folder, and the server is destroyed
  // before the body that its handlers read.
  std::string image = std::string(300000, 'i') + "end";
  TestFolder folder;
  std::string saved = folder.path("FWUpdate.dmg");
  LoopbackHttpServer server;
  Recorder recorder;
};

TEST_F(URLDownload, ProgressUpToAllTheBytesInTheFile) {
  // Puts a file under the target name first, to show that a success replaces it.
  ASSERT_TRUE(writeFileAtomically(saved, "an older tool"));
  VTURLDownload download(server.url("/tool/FWUpdate.dmg"), saved);
  run(download);
  EXPECT_EQ(recorder.successes, 1);
  EXPECT_EQ(recorder.filePath, saved);
  EXPECT_EQ(readFile(saved), image);
  // The single name shows that no temporary file stays beside the finished one.
  EXPECT_EQ(entries(folder.root()), std::vector<std::string>{"FWUpdate.dmg"});
  // run() passes no user state, so nullopt must have replaced the recorder's initial value.
  EXPECT_EQ(recorder.userState, std::nullopt);
  EXPECT_EQ(download.totalBytes(), static_cast<std::int64_t>(image.size()));
  EXPECT_EQ(download.receivedBytes(), image.size());
  ASSERT_FALSE(recorder.progress.empty());
  // Equal neighbours count as sorted, so a repeated percentage is allowed but a step back is not.
  EXPECT_TRUE(std::is_sorted(recorder.progress.begin(), recorder.progress.end()));
  EXPECT_FLOAT_EQ(recorder.progress.back(), 100.0f);
}

TEST_F(URLDownload, NoAnnouncedLengthJumpsTo100) {
  VTURLDownload download(server.url("/chunked.dmg"), saved);
  run(download);
  EXPECT_EQ(recorder.successes, 1);
  EXPECT_EQ(readFile(saved), image);
  // Without an announced length the total stays 0 while the received bytes still count up to the
  // whole body.
  EXPECT_EQ(download.totalBytes(), 0);
  EXPECT_EQ(download.receivedBytes(), image.size());
  ASSERT_FALSE(recorder.progress.empty());
  for (float p : recorder.progress) EXPECT_FLOAT_EQ(p, 100.0f);
}

TEST_F(URLDownload, ALargerToolThanAnyAnswerKeptInMemoryComesDown) {
  // One MiB and three bytes above the limit for bodies held in memory; the distinct tail would
  // show a body that was cut short.
  image = std::string(platform::kHttpMaxBodyBytes + (std::size_t{1} << 20), 'L') + "end";
  for (const char* path : {"/tool/FWUpdate.dmg", "/chunked.dmg"}) {
    // A fresh recorder for each address, since the counts would otherwise add up over the loop.
    recorder = Recorder();
    VTURLDownload download(server.url(path), saved);
    run(download);
    EXPECT_EQ(recorder.successes, 1) << path << ": " << recorder.error.description;
    EXPECT_EQ(download.receivedBytes(), image.size()) << path;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both huge strings on a mismatch.
    EXPECT_TRUE(readFile(saved) == image) << path;
  }
}

TEST_F(URLDownload, ErrorStatusOrNoServerIsAFailureAndLeavesNoFile) {
  // One case is answered with a 404, the other finds no listener on its port; both must look alike
  // to the delegate.
  for (const std::string& url :
       {server.url("/missing.dmg"), std::string("http://127.0.0.1:1/x.dmg")}) {
    recorder = Recorder();
    VTURLDownload download(url, saved);
    run(download);
    download.cacelDownload();  // its worker has ended, whatever it wrote is gone
    EXPECT_EQ(recorder.failures, 1) << url;
    EXPECT_EQ(recorder.successes, 0) << url;
    EXPECT_FALSE(recorder.error.description.empty()) << url;
    // Neither cause lies with the file, so no errno may be reported.
    EXPECT_EQ(recorder.error.fileError, 0) << url;
    EXPECT_EQ(entries(folder.root()), std::vector<std::string>{}) << url;
  }
}

// The parent folder does not exist, so the file cannot be created, however well the server
// answers.
TEST_F(URLDownload, AFolderThatCannotHoldTheFileIsAFileError) {
  VTURLDownload download(server.url("/tool/FWUpdate.dmg"), folder.path("no-such-folder/x.dmg"));
  run(download);
  EXPECT_EQ(recorder.failures, 1);
  EXPECT_EQ(recorder.error.fileError, ENOENT);
}

TEST_F(URLDownload, AFullDiskFailsWithItsCauseAndKeepsTheOlderFile) {
  std::string downloads = folder.path("Downloads");
  SmallDisk disk(downloads, 256 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  std::string older = downloads + "/FWUpdate.dmg";
  ASSERT_TRUE(writeFileAtomically(older, "an older tool"));
  // 1 MiB against a disk of 256 KiB: the body cannot fit, whether or not its length is known
  // beforehand.
  image = std::string(1 << 20, 'f');
  struct Case {
    const char* path;
    bool refusedAtOnce;  // an announced length the disk cannot hold is refused before any byte
  } cases[] = {{"/tool/FWUpdate.dmg", true}, {"/chunked.dmg", false}};
  for (const auto& c : cases) {
    recorder = Recorder();
    VTURLDownload download(server.url(c.path), older);
    run(download);
    download.cacelDownload();  // its worker has ended, whatever it wrote is gone
    EXPECT_EQ(recorder.successes, 0) << c.path;
    EXPECT_EQ(recorder.failures, 1) << c.path;
    EXPECT_EQ(recorder.error.fileError, ENOSPC) << c.path;
    EXPECT_NE(recorder.error.description.find("No space left on device"), std::string::npos)
        << c.path << ": " << recorder.error.description;
    // Compares two truths: with a length, nothing may have been received; chunked, some bytes must
    // have arrived before the disk was full.
    EXPECT_EQ(download.receivedBytes() == 0, c.refusedAtOnce) << c.path;
    EXPECT_EQ(readFile(older), "an older tool") << c.path;
    EXPECT_EQ(entries(downloads), std::vector<std::string>{"FWUpdate.dmg"}) << c.path;
  }
}

TEST_F(URLDownload, StartingAgainDropsTheFirstRequest) {
  VTURLDownload download(server.url("/chunked.dmg"), saved);
  download.setDelegate(&recorder);
  download.startDownloadWithuserState();
  // Changes only the stored address; the running request goes on until the start inside run()
  // drops it.
  download.resetURLString(server.url("/tool/FWUpdate.dmg"));
  run(download);
  RunLoop::main().runFor(Duration::zero());  // whatever else reached the loop
  EXPECT_EQ(recorder.successes, 1);
  EXPECT_EQ(readFile(saved), image);
  // Tells which request finished: the chunked one announces no length and would have left 0 here.
  EXPECT_EQ(download.totalBytes(), static_cast<std::int64_t>(image.size()));
}

// The loop does not turn between start and cancel, so a callback already queued for it would show
// up only in the later runFor.
TEST_F(URLDownload, CancelledDownloadReportsNothing) {
  VTURLDownload download(server.url("/tool/FWUpdate.dmg"), saved);
  download.setDelegate(&recorder);
  download.startDownloadWithuserState();
  EXPECT_TRUE(download.isDownloading());
  download.cacelDownload();
  EXPECT_FALSE(download.isDownloading());
  RunLoop::main().runFor(Duration::zero());
  EXPECT_EQ(recorder.successes + recorder.failures, 0);
  EXPECT_TRUE(recorder.progress.empty());
  EXPECT_EQ(entries(folder.root()), std::vector<std::string>{});
}

}  // namespace
}  // namespace vt
