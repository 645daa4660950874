/*
 * Runs real downloads from a loopback HTTP server into temporary folders and checks two things:
 * what the delegate is told and which files remain. The Recorder is the delegate; its success and
 * failure callbacks stop the main run loop, which ends the wait in run(). The fixture's handlers
 * read image while they answer, so a test that wants another body sets it before starting the
 * download. Tests that loop over cases assign a fresh Recorder each time, so counts and progress
 * of one case do not reach the next.
 */
#include "assistant/firmware/vt_url_download.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>

#include "assistant/firmware/testing/small_disk.h"
#include "foundation/files.h"
#include "foundation/run_loop.h"
#include "foundation/test_folder.h"
#include "platform/loopback_http_server.h"

namespace vt {
namespace {

class Recorder : public VTURLDownloadDelegate {
 public:
  void updateProgress(float percentage) override {
    progress.push_back(percentage);
    // Called after the percentage is stored, so a cancel made from this hook finds the current
    // report already counted.
    if (onProgress) onProgress();
  }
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
  // Begins as a value that no test passes on, so finding none later proves that the success
  // callback replaced it.
  std::optional<Value> userState = Value("unset");
  std::function<void()> onProgress;  // after each progress report
};

// The names in a folder.
std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // The directory iterator gives names in no set order, so they are sorted before a comparison. A
  // leftover partial file would appear here as an extra name.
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
      // A chunked answer carries no length, which is how the tests get a download whose total
      // stays 0.
      res.set_chunked_content_provider("application/octet-stream", [this](size_t offset,
                                                                          httplib::DataSink& sink) {
        // The offset counts the bytes already sent. Once it reaches the image's size, done() ends
        // the chunked body.
        if (offset >= image.size()) {
          sink.done();
          return true;
        }
        // Sends at most 64 KiB per call; the minimum keeps the last piece from reading past the
        // end of the image.
        return sink.write(image.data() + offset, std::min<size_t>(65536, image.size() - offset));
      });
    });
    server.server().Get("/missing.dmg", [](const httplib::Request&, httplib::Response& res) {
      // The error answer has a body on purpose, so that a test can notice if an error page were
      // kept as the file.
      res.status = 404;
      res.set_content("<html>not found</html>", "text/html");
    });
  }

  // Runs the main loop until the download reports its end.
  void run(VTURLDownload& download) {
    download.setDelegate(&recorder);
    download.startDownloadWithuserState();
    // The end callbacks stop the loop early. If neither comes, the wait ends after 30 seconds and
    // the counts, still 0, make the test fail.
    RunLoop::main().runFor(std::chrono::seconds(30));
  }

  // 300003 bytes, so the chunked handler needs five calls with data: four of 65536 bytes and one
  // of 37859. The different last three bytes make a missing tail visible.
  std::string image = std::string(300000, 'i') + "end";
  TestFolder folder;
  // Built from folder, so it has to be declared after it.
  std::string saved = folder.path("FWUpdate.dmg");
  LoopbackHttpServer server;
  Recorder recorder;
};

TEST_F(URLDownload, ProgressUpToAllTheBytesInTheFile) {
  // An older file under the target name lets the test show that a success replaces it.
  ASSERT_TRUE(writeFileAtomically(saved, "an older tool"));
  VTURLDownload download(server.url("/tool/FWUpdate.dmg"), saved);
  run(download);
  EXPECT_EQ(recorder.successes, 1);
  EXPECT_EQ(recorder.filePath, saved);
  EXPECT_EQ(readFile(saved), image);
  EXPECT_EQ(entries(folder.root()), std::vector<std::string>{"FWUpdate.dmg"});
  // run() starts the download without a user state, so none must come back.
  EXPECT_EQ(recorder.userState, std::nullopt);
  EXPECT_EQ(download.totalBytes(), static_cast<std::int64_t>(image.size()));
  EXPECT_EQ(download.receivedBytes(), image.size());
  ASSERT_FALSE(recorder.progress.empty());
  EXPECT_TRUE(std::is_sorted(recorder.progress.begin(), recorder.progress.end()));
  EXPECT_FLOAT_EQ(recorder.progress.back(), 100.0f);
}

TEST_F(URLDownload, NoAnnouncedLengthJumpsTo100) {
  VTURLDownload download(server.url("/chunked.dmg"), saved);
  run(download);
  EXPECT_EQ(recorder.successes, 1);
  EXPECT_EQ(readFile(saved), image);
  EXPECT_EQ(download.totalBytes(), 0);
  EXPECT_EQ(download.receivedBytes(), image.size());
  ASSERT_FALSE(recorder.progress.empty());
  // With no total there is no ratio to compute, so each report has to be 100, not just the last.
  for (float p : recorder.progress) EXPECT_FLOAT_EQ(p, 100.0f);
}

TEST_F(URLDownload, ALargerToolThanAnyAnswerKeptInMemoryComesDown) {
  // One MiB and three bytes above the limit for bodies held in memory, so this passes only if that
  // limit does not apply to downloads into a file.
  image = std::string(platform::kHttpMaxBodyBytes + (std::size_t{1} << 20), 'L') + "end";
  for (const char* path : {"/tool/FWUpdate.dmg", "/chunked.dmg"}) {
    recorder = Recorder();
    VTURLDownload download(server.url(path), saved);
    run(download);
    EXPECT_EQ(recorder.successes, 1) << path << ": " << recorder.error.description;
    EXPECT_EQ(download.receivedBytes(), image.size()) << path;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both huge texts on a mismatch.
    EXPECT_TRUE(readFile(saved) == image) << path;
  }
}

TEST_F(URLDownload, ErrorStatusOrNoServerIsAFailureAndLeavesNoFile) {
  // One server that answers with an error and one address where no server is expected to listen;
  // both must look the same to the delegate.
  for (const std::string& url :
       {server.url("/missing.dmg"), std::string("http://127.0.0.1:1/x.dmg")}) {
    recorder = Recorder();
    VTURLDownload download(url, saved);
    run(download);
    download.cacelDownload();  // its worker has ended, whatever it wrote is gone
    EXPECT_EQ(recorder.failures, 1) << url;
    EXPECT_EQ(recorder.successes, 0) << url;
    EXPECT_FALSE(recorder.error.description.empty()) << url;
    EXPECT_EQ(recorder.error.fileError, 0) << url;
    EXPECT_EQ(entries(folder.root()), std::vector<std::string>{}) << url;
  }
}

TEST_F(URLDownload, AFolderThatCannotHoldTheFileIsAFileError) {
  VTURLDownload download(server.url("/tool/FWUpdate.dmg"), folder.path("no-such-folder/x.dmg"));
  run(download);
  EXPECT_EQ(recorder.failures, 1);
  // The parent folder does not exist, so the error must carry the errno of the failed file and not
  // the 0 of a connection error.
  EXPECT_EQ(recorder.error.fileError, ENOENT);
}

TEST_F(URLDownload, AFullDiskFailsWithItsCauseAndKeepsTheOlderFile) {
  std::string downloads = folder.path("Downloads");
  // The disk holds 256 KiB, while the body set below is 1 MiB, so neither answer can fit.
  SmallDisk disk(downloads, 256 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  std::string older = downloads + "/FWUpdate.dmg";
  ASSERT_TRUE(writeFileAtomically(older, "an older tool"));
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
    // The chunked answer announces no length, so the lack of space shows up only after some bytes
    // have been counted.
    EXPECT_EQ(download.receivedBytes() == 0, c.refusedAtOnce) << c.path;
    EXPECT_EQ(readFile(older), "an older tool") << c.path;
    EXPECT_EQ(entries(downloads), std::vector<std::string>{"FWUpdate.dmg"}) << c.path;
  }
}

TEST_F(URLDownload, StartingAgainDropsTheFirstRequest) {
  VTURLDownload download(server.url("/chunked.dmg"), saved);
  download.setDelegate(&recorder);
  download.startDownloadWithuserState();
  download.resetURLString(server.url("/tool/FWUpdate.dmg"));
  run(download);
  RunLoop::main().runFor(Duration::zero());  // whatever else reached the loop
  EXPECT_EQ(recorder.successes, 1);
  EXPECT_EQ(readFile(saved), image);
  // The dropped request went to the chunked address, which has no length. A total equal to the
  // image's size therefore shows that the second request delivered the file.
  EXPECT_EQ(download.totalBytes(), static_cast<std::int64_t>(image.size()));
}

// The user cancels at once, halfway through the body, or once every byte is in but before the
// end is told. The server sends its answer up to that moment and holds the rest until the
// cancel: nothing more is told, no file is left, and an older tool stays as it was.
TEST_F(URLDownload, CancelledDownloadReportsNothing) {
  struct Case {
    const char* name;
    std::size_t cancelAt;  // the bytes told when the user cancels; the server holds the rest
    bool olderTool;        // an older tool of that name is in the folder
  } cases[] = {
      {"at once", 0, false},
      {"halfway through the body", image.size() / 2, false},
      {"with the whole body in, before the end is told", image.size(), false},
      {"the same over an older tool", image.size(), true},
  };
  for (const auto& c : cases) {
    TestFolder here;
    std::string path = here.path("FWUpdate.dmg");
    if (c.olderTool) {
      ASSERT_TRUE(writeFileAtomically(path, "an older tool"));
    }
    LoopbackHttpServer held;
    held.server().Get("/FWUpdate.dmg", [&](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(image.size(), "application/octet-stream",
                               [&](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset == c.cancelAt) held.hold();
                                 // Pieces before the cancel point end exactly on it, or the
                                 // equality test above would miss it. For 150001 the pieces are
                                 // 65536, 65536 and 18929 bytes, and the next call has the offset
                                 // 150001 and holds.
                                 std::size_t end = offset < c.cancelAt ? c.cancelAt : image.size();
                                 return sink.write(image.data() + offset,
                                                   std::min<std::size_t>(65536, end - offset));
                               });
    });
    recorder = Recorder();
    VTURLDownload download(held.url("/FWUpdate.dmg"), path);
    bool cancelled = false;
    std::size_t toldBeforeTheCancel = 0;
    auto cancel = [&] {
      download.cacelDownload();
      cancelled = true;
      toldBeforeTheCancel = recorder.progress.size();
      // Released last, so that the server can go on only after the cancel is complete and the
      // count of reports is taken.
      held.release();
    };
    recorder.onProgress = [&] {
      // Returns once the cancel has been made, so it runs a single time, and while too few bytes
      // have arrived.
      if (cancelled || download.receivedBytes() < c.cancelAt) return;
      cancel();
      // After a cancel no end callback comes to stop the loop, so the hook does it.
      RunLoop::main().stop();
    };
    download.setDelegate(&recorder);
    download.startDownloadWithuserState();
    EXPECT_TRUE(download.isDownloading()) << c.name;
    // The server holds back even the first byte here, so no progress report could trigger the
    // cancel.
    if (c.cancelAt == 0) {
      cancel();
    } else {
      RunLoop::main().runFor(std::chrono::seconds(30));
    }
    RunLoop::main().runFor(Duration::zero());  // whatever else reached the loop
    ASSERT_TRUE(cancelled) << c.name;
    EXPECT_FALSE(download.isDownloading()) << c.name;
    EXPECT_EQ(recorder.successes + recorder.failures, 0) << c.name;
    EXPECT_EQ(recorder.progress.size(), toldBeforeTheCancel) << c.name;
    if (c.olderTool) {
      EXPECT_EQ(entries(here.root()), std::vector<std::string>{"FWUpdate.dmg"}) << c.name;
      EXPECT_TRUE(readFile(path) == "an older tool") << c.name;
    } else {
      EXPECT_EQ(entries(here.root()), std::vector<std::string>{}) << c.name;
    }
  }
}

}  // namespace
}  // namespace vt
