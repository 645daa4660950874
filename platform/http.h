#pragma once
// The HTTP client: GET and POST with headers, a time-out, redirects followed or not, the final
// address reached, the status, the body in memory or saved to a file, and progress as pieces of
// the body arrive. httpPerform runs one request on the calling thread; HttpTask runs it on a
// worker thread and delivers its callbacks on a run loop (by default the starting thread's).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/clock.h"
#include "foundation/run_loop.h"

namespace vt::platform {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// The largest body an exchange keeps unless it asks otherwise: far more than any answer of the
// servers these programs speak to.
inline constexpr std::size_t kHttpMaxBodyBytes = std::size_t{8} << 20;

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;             // http:// or https:// only; other schemes fail
  HttpHeaders headers;         // sent as given; a header named here replaces the client's own
  std::string body;            // sent with POST
  // The longest wait for the connection, and then for the next bytes of the exchange; unless
  // boundedByTimeout is false, also the longest the whole exchange may take, so that a server
  // trickling a few bytes at a time cannot hold it longer (measured on vt::clock()).
  Duration timeout = std::chrono::seconds(60);
  bool boundedByTimeout = true;
  // A body larger than this (announced or received) fails the exchange; zero for no limit, for a
  // download that the disk bounds.
  std::size_t maxBodyBytes = kHttpMaxBodyBytes;
  bool followRedirects = true;
  // Asks every cache on the way for a fresh answer (the client itself keeps none).
  bool ignoreCache = false;
  // When set, a final response with an HTTP status of 400 or more fails the exchange: its body
  // (an error page) is neither kept nor saved.
  bool failOnErrorStatus = false;
  // When set, the body is written to this file instead of kept in memory: to a temporary file
  // beside it (with the announced length reserved on the disk at once), flushed to the disk and
  // renamed over it when the exchange completed (whatever its status), removed otherwise. An
  // HttpTask renames it only as its finished callback is delivered.
  std::string outputFile;
};

// The head of the final response (after the redirects that were followed).
struct HttpResponseHead {
  int status = 0;
  std::string finalURL;
  HttpHeaders headers;
  std::int64_t expectedLength = -1;  // the announced Content-Length, -1 when none
  // The first value of a header, matched without regard to letter case; empty when absent.
  std::string header(std::string_view name) const;
};

struct HttpResponse : HttpResponseHead {
  // False when no complete response arrived: no connection, time-out, cancelled, a body over the
  // limit, file not written (its error then names the cause, "No space left on device" for one).
  bool completed = false;
  std::string error;  // why, when not completed
  int fileError = 0;  // the errno of the output file that could not be made or written, else 0
  std::string body;   // empty when the body went to outputFile or to a data callback
};

// What a backend reports to while it performs one request.
class HttpTransfer {
 public:
  virtual ~HttpTransfer() = default;
  // Once, before the first piece of the final response's body (or at its end when it has none).
  virtual void response(const HttpResponseHead& head) = 0;
  // A piece of the body; false stops the exchange as failed.
  virtual bool data(std::string_view piece) = 0;
  // Polled while the exchange runs; true stops it as cancelled.
  virtual bool cancelled() const = 0;
};

class Http {
 public:
  virtual ~Http() = default;
  // Performs the request on the calling thread and reports to transfer as it goes. The result's
  // head and completion are filled; its body is left empty (the pieces went to transfer).
  virtual HttpResponse perform(const HttpRequest& request, HttpTransfer& transfer) = 0;
};

// The backend in force for the process (libcurl unless another was installed).
Http& http();
// Installs a backend (nullptr restores the libcurl one); returns the one it replaces.
Http* setHttp(Http* backend);

// Runs the request on the calling thread and returns when it has ended.
HttpResponse httpPerform(const HttpRequest& request);

// One request on a worker thread. Its callbacks run on the run loop given at start, one after
// the other: response once, data for each piece (only when a data callback is given and the body
// goes to no file; the body is then not kept), written as a body going to outputFile is written
// (the bytes written so far; pieces written while the loop was busy are told once), finished
// last. Cancelling, or destroying the task, stops the exchange;
// once cancel() has returned no callback runs and the loop is no longer touched, so the task
// must be cancelled or destroyed before the loop's thread ends. A body going to outputFile takes
// that file's name on the loop just before finished runs: a task cancelled before then, even
// with the whole body on the disk, leaves no file and an older one as it was.
class HttpTask {
 public:
  struct Callbacks {
    std::function<void(const HttpResponseHead&)> response;
    std::function<void(std::string_view piece)> data;
    std::function<void(const HttpResponse&)> finished;
    std::function<void(std::uint64_t bytesWritten)> written;
  };

  static std::unique_ptr<HttpTask> start(HttpRequest request, Callbacks callbacks,
                                         RunLoop& loop = RunLoop::current());
  ~HttpTask();
  HttpTask(const HttpTask&) = delete;
  HttpTask& operator=(const HttpTask&) = delete;

  void cancel();
  // True from start until the finished callback has run or the task was cancelled.
  bool running() const;

  struct State;

 private:
  explicit HttpTask(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
  std::thread worker_;
};

}  // namespace vt::platform
