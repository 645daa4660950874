/*
 * Checks the HTTP client against a real server on the loopback interface, whose routes the fixture
 * sets up for each test. The blocking tests build a request, pass it to httpPerform and inspect
 * the response, the requests the server recorded or the files on disk. The task tests start an
 * exchange with HttpTask and then run the current thread's RunLoop, because the callbacks are
 * delivered there. An exchange counts as completed when a full answer arrived, whatever its
 * status; failures leave completed false and any older output file as it was.
 */
#include "platform/linux/curl_http.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "foundation/files.h"
#include "foundation/run_loop.h"
#include "foundation/test_folder.h"
#include "platform/http.h"
#include "platform/loopback_http_server.h"

namespace vt::platform {
namespace {

class HttpClient : public ::testing::Test {
 protected:
  HttpClient() {
    server.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello world", "text/plain");
    });
    // set_redirect answers with status 302 unless told otherwise, and the Location it sends is the
    // relative path as given here.
    server.server().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/hello");
    });
    server.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    server.server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("got " + req.body, "text/plain");
    });
    // The answer is prepared only once hold() returns, so until then a client sees an open
    // connection without a single byte.
    server.server().Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      server.hold();
      res.set_content("late", "text/plain");
    });
    server.server().Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
      // The library calls the provider again and again, with offset as the number of body bytes
      // sent so far: 1000 bytes go out at offsets 0, 1000 and 2000, and the call at 3000 ends the
      // body. A chunked answer has no Content-Length, so the client can't know the size
      // beforehand.
      res.set_chunked_content_provider("application/octet-stream",
                                       [](size_t offset, httplib::DataSink& sink) {
                                         if (offset >= 3000) {
                                           sink.done();
                                           return true;
                                         }
                                         std::string piece(1000, 'x');
                                         return sink.write(piece.data(), piece.size());
                                       });
    });
    // Twelve bytes, one every 250 ms: never silent for long, yet three seconds in all.
    server.server().Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        if (offset >= 12) {
          sink.done();
          return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        // One byte per call makes offset count the pieces: the last one leaves at offset 11, and
        // the call at 12 ends the body.
        return sink.write("t", 1);
      });
    });
  }

  // Sets nothing but the address, so each test changes just the fields it is about and leaves the
  // rest at their defaults.
  HttpRequest get(const std::string& path) {
    HttpRequest r;
    r.url = server.url(path);
    return r;
  }

  // GoogleTest builds a new fixture for each test, so the requests recorded here belong to one
  // test alone.
  LoopbackHttpServer server;
};

TEST_F(HttpClient, GetGivesStatusBodyHeadersAndTheAddressReached) {
  HttpResponse plain = httpPerform(get("/hello"));
  EXPECT_TRUE(plain.completed) << plain.error;
  EXPECT_EQ(plain.status, 200);
  EXPECT_EQ(plain.body, "hello world");
  EXPECT_EQ(plain.expectedLength, 11);
  // The name is asked for in lower case although the server sends "Content-Type", so the lookup
  // must ignore case.
  EXPECT_EQ(plain.header("content-type"), "text/plain");
  EXPECT_EQ(plain.finalURL, server.url("/hello"));

  HttpResponse followed = httpPerform(get("/moved"));
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(followed.body, "hello world");
  EXPECT_EQ(followed.finalURL, server.url("/hello"));

  // With redirects off, the redirect itself is the result: the exchange is completed, Location is
  // kept as it was sent, and finalURL stays at the address first asked for.
  HttpRequest notFollowed = get("/moved");
  notFollowed.followRedirects = false;
  HttpResponse stopped = httpPerform(notFollowed);
  EXPECT_TRUE(stopped.completed);
  EXPECT_EQ(stopped.status, 302);
  EXPECT_EQ(stopped.header("Location"), "/hello");
  EXPECT_EQ(stopped.finalURL, server.url("/moved"));
}

// Callers have to look at both fields: completed tells whether the exchange came to its end,
// status what the server said. A 404 keeps its body like any other answer.
TEST_F(HttpClient, AnErrorStatusIsACompletedExchangeWithItsBody) {
  HttpResponse r = httpPerform(get("/missing"));
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.body, "not here");
}

TEST_F(HttpClient, PostSendsTheBodyAndTheGivenHeaders) {
  HttpRequest r;
  r.method = "POST";
  r.url = server.url("/echo");
  r.body = std::string(5000, 'b');  // long enough that a client might wait for "100 Continue"
  // The caller states Content-Length itself, and it has to equal the 5000 bytes of the body. The
  // server must see that value once and unaltered.
  r.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"Content-Length", "5000"}};
  r.ignoreCache = true;
  HttpResponse response = httpPerform(r);
  EXPECT_EQ(response.body, "got " + r.body);

  auto requests = server.requests();
  // Fatal because the following lines index the first request. It also shows that the POST was
  // sent exactly once.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[0].header("Content-Length"), "5000");
  EXPECT_EQ(requests[0].header("Cache-Control"), "no-cache");
  EXPECT_EQ(requests[0].header("Pragma"), "no-cache");
  // No Expect header means that the client sends the body at once instead of first waiting for the
  // server's consent.
  EXPECT_FALSE(requests[0].headers.count("Expect"));
}

TEST_F(HttpClient, FailuresAreNotCompleted) {
  // The port is taken from a server that is destroyed at the end of the block, which gives a port
  // number that was free a moment ago and that nothing listens on now.
  int closedPort;
  {
    LoopbackHttpServer gone;
    closedPort = gone.port();
  }
  // The cases fail for different reasons: a refused connection, two schemes that are not spoken,
  // and a method that is not supported. The ftp address points at the live server's port, so a
  // refused connection can't be what fails it. Had DELETE been sent, even an error status would
  // have made the exchange completed.
  struct Case {
    std::string url;
    std::string method;
  } cases[] = {{"http://127.0.0.1:" + std::to_string(closedPort) + "/", "GET"},
               {"file:///etc/hostname", "GET"},
               {"ftp://127.0.0.1:" + std::to_string(server.port()) + "/", "GET"},
               {server.url("/hello"), "DELETE"}};
  for (const auto& c : cases) {
    HttpRequest r;
    r.url = c.url;
    r.method = c.method;
    HttpResponse response = httpPerform(r);
    EXPECT_FALSE(response.completed) << c.url;
    EXPECT_FALSE(response.error.empty()) << c.url;
    EXPECT_TRUE(response.body.empty()) << c.url;
  }
}

// The route sends nothing at all, so the one-second limit is the only thing that ends this
// exchange.
TEST_F(HttpClient, TimeOutBoundsASilentServer) {
  HttpRequest r = get("/stall");
  r.timeout = std::chrono::seconds(1);
  HttpResponse response = httpPerform(r);
  EXPECT_FALSE(response.completed);
}

TEST_F(HttpClient, TimeOutBoundsAServerThatTricklesUnlessTheRequestIsADownload) {
  HttpRequest r = get("/trickle");
  // The body takes about three seconds with gaps of only 250 ms. A limit on silence alone would
  // let it pass, so the failure shows that two seconds bound the exchange as a whole.
  r.timeout = std::chrono::seconds(2);
  HttpResponse bounded = httpPerform(r);
  EXPECT_FALSE(bounded.completed);
  EXPECT_EQ(bounded.error, "the exchange took longer than its time-out");

  // The same two seconds no longer cap the total, so the three-second body arrives in full.
  r.boundedByTimeout = false;
  HttpResponse download = httpPerform(r);
  EXPECT_TRUE(download.completed) << download.error;
  EXPECT_EQ(download.body, std::string(12, 't'));
}

// The limit is inclusive: 11 bytes pass a limit of 11 and fail one of 10. For /hello the announced
// length is enough to decide, while for /chunked the excess shows only as the bytes arrive, so
// 2999 is passed by the last of 3000. A limit of 0 means none.
TEST_F(HttpClient, ABodyOverItsLimitFailsTheExchange) {
  TestFolder dir;
  std::string path = dir.path("saved.bin");
  ASSERT_TRUE(writeFileAtomically(path, "old content"));
  struct Case {
    const char* name;
    std::string path;  // /hello announces 11 bytes; /chunked sends 3000 without announcing
    std::size_t limit;
    std::string outputFile;
    bool completed;
  } cases[] = {
      {"announced, in memory", "/hello", 10, "", false},
      {"announced, exactly the limit", "/hello", 11, "", true},
      {"unannounced, in memory", "/chunked", 2999, "", false},
      {"unannounced, to a file", "/chunked", 2000, path, false},
      {"no limit", "/chunked", 0, "", true},
  };
  for (const Case& c : cases) {
    HttpRequest r = get(c.path);
    r.maxBodyBytes = c.limit;
    r.outputFile = c.outputFile;
    HttpResponse response = httpPerform(r);
    EXPECT_EQ(response.completed, c.completed) << c.name;
    if (!c.completed) {
      // The message is the same whether the length was announced or counted, and whether the body
      // went to memory or to a file.
      EXPECT_EQ(response.error, "the body is larger than " + std::to_string(c.limit) + " bytes") << c.name;
      EXPECT_TRUE(response.body.empty()) << c.name;
    }
  }
  // Only the file case of the table names this path. Its exchange failed partway through the body,
  // so the older content must still be there.
  EXPECT_EQ(readFile(path).value_or(""), "old content");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.root())) ++files;
  // The one entry is saved.bin itself; a second would be what remained of the interrupted
  // download.
  EXPECT_EQ(files, 1u) << "no partial file is left";
}

TEST_F(HttpClient, BodyToFileReplacesItOnlyWhenTheExchangeCompleted) {
  TestFolder dir;
  std::string path = dir.path("saved.bin");
  ASSERT_TRUE(writeFileAtomically(path, "old content"));

  HttpRequest r = get("/hello");
  r.outputFile = path;
  HttpResponse saved = httpPerform(r);
  EXPECT_TRUE(saved.completed);
  // A body goes either to the file or to the response, not to both.
  EXPECT_TRUE(saved.body.empty());
  EXPECT_EQ(readFile(path).value_or(""), "hello world");

  // The request still names the same output file. As the connection fails, the content saved by
  // the previous exchange has to survive.
  r.url = "http://127.0.0.1:1/";
  EXPECT_FALSE(httpPerform(r).completed);
  EXPECT_EQ(readFile(path).value_or(""), "hello world");

  r.url = server.url("/hello");
  // The server would answer this request normally. The exchange fails because the file can't be
  // created in a folder that does not exist, and the folder is not made on the way.
  r.outputFile = dir.path("no-such-folder/saved.bin");
  EXPECT_FALSE(httpPerform(r).completed);
}

TEST_F(HttpClient, TaskDeliversOnTheStartingThreadsLoopInOrder) {
  struct Case {
    const char* path;
    std::int64_t expectedLength;
    std::size_t bytes;
  } cases[] = {{"/hello", 11, 11}, {"/chunked", -1, 3000}};
  for (const auto& c : cases) {
    // Each case runs on a thread of its own, so delivery is tied to the thread that called start
    // and not to the main one. The join at the end of each round keeps the captured references
    // valid.
    std::thread([&] {
      std::vector<std::string> events;
      std::size_t received = 0;
      HttpResponse result;
      auto loopThread = std::this_thread::get_id();
      bool allOnLoopThread = true;
      auto task = HttpTask::start(get(c.path),
                                  {[&](const HttpResponseHead& head) {
                                     allOnLoopThread &= std::this_thread::get_id() == loopThread;
                                     events.push_back("response");
                                     EXPECT_EQ(head.status, 200);
                                     // An expectedLength of -1 stands for a body whose size was
                                     // not announced, as with /chunked.
                                     EXPECT_EQ(head.expectedLength, c.expectedLength) << c.path;
                                   },
                                   [&](std::string_view piece) {
                                     allOnLoopThread &= std::this_thread::get_id() == loopThread;
                                     // How many pieces a body arrives in is up to the transport,
                                     // so consecutive ones are recorded as a single "data".
                                     // Reading back() relies on "response" having been recorded
                                     // before.
                                     if (events.back() != "data") events.push_back("data");
                                     received += piece.size();
                                   },
                                   [&](const HttpResponse& r) {
                                     allOnLoopThread &= std::this_thread::get_id() == loopThread;
                                     events.push_back("finished");
                                     result = r;
                                     RunLoop::current().stop();
                                   },
                                   nullptr});
      // The finished callback stops the loop, so 20 seconds is only the upper bound for an
      // exchange that hangs.
      RunLoop::current().runFor(std::chrono::seconds(20));
      EXPECT_TRUE(allOnLoopThread);
      EXPECT_EQ(events, (std::vector<std::string>{"response", "data", "finished"})) << c.path;
      EXPECT_EQ(received, c.bytes);
      EXPECT_TRUE(result.completed);
      EXPECT_TRUE(result.body.empty());  // the pieces went to the data callback
      EXPECT_FALSE(task->running());
    }).join();
  }
}

TEST_F(HttpClient, CancelledTaskCallsNothingMore) {
  bool called = false;
  // Both callbacks set the same flag, so a late response head would be noticed as well as a late
  // end.
  auto task =
      HttpTask::start(get("/stall"), {[&](const HttpResponseHead&) { called = true; }, nullptr,
                                      [&](const HttpResponse&) { called = true; }, nullptr});
  EXPECT_TRUE(task->running());
  task->cancel();
  // The task counts as stopped as soon as cancel returns, before the worker has been waited for.
  EXPECT_FALSE(task->running());
  task.reset();                                 // the worker has ended
  RunLoop::current().runFor(Duration::zero());  // runs whatever reached the loop
  EXPECT_FALSE(called);
}

// A body saved by a task takes the file's name as the end is told, already there when finished
// runs. A cancel once every byte is on the disk, before the end is told, keeps the older file.
TEST_F(HttpClient, ATaskSavesItsFileAsTheEndIsToldAndACancelBeforeThenKeepsTheOlderOne) {
  for (bool cancelled : {false, true}) {
    TestFolder dir;
    std::string path = dir.path("saved.bin");
    ASSERT_TRUE(writeFileAtomically(path, "old content"));
    HttpRequest r = get("/hello");
    r.outputFile = path;
    bool finished = false;
    std::optional<std::string> savedAtTheEnd;
    std::unique_ptr<HttpTask> task;
    // Declared before the start so that the progress callback can reach the task through its
    // reference and cancel it from within.
    task = HttpTask::start(r, {nullptr, nullptr,
                               [&](const HttpResponse& response) {
                                 finished = true;
                                 EXPECT_TRUE(response.completed) << response.error;
                                 // Read inside the callback and not after the loop, since the
                                 // point is that the new content is in place at the moment the end
                                 // is told.
                                 savedAtTheEnd = readFile(path);
                                 RunLoop::current().stop();
                               },
                               [&](std::uint64_t written) {
                                 // "hello world" has 11 bytes, so at this count the whole body is
                                 // written but the file has not yet taken its final name. Smaller
                                 // counts are passed over.
                                 if (!cancelled || written < 11) return;
                                 task->cancel();
                                 // After a cancel the finished callback does not come, so the loop
                                 // has to be stopped here or it would run for its full 20 seconds.
                                 RunLoop::current().stop();
                               }});
    RunLoop::current().runFor(std::chrono::seconds(20));
    task.reset();                                 // the worker has ended
    RunLoop::current().runFor(Duration::zero());  // runs whatever reached the loop
    EXPECT_EQ(finished, !cancelled) << cancelled;
    if (!cancelled) {
      EXPECT_EQ(savedAtTheEnd, "hello world");
    }
    EXPECT_EQ(readFile(path).value_or(""), cancelled ? "old content" : "hello world") << cancelled;
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.root()))
      ++files;
    // In both rounds saved.bin is the only entry: either the new body took its name, or the
    // cancelled one was removed.
    EXPECT_EQ(files, 1u) << cancelled;
  }
}

}  // namespace
}  // namespace vt::platform
