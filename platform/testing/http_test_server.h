#pragma once
// A real HTTP server on the loopback address for tests: it plays the servers the programs talk
// to (firmware notice server, download host, upload host). Handlers are cpp-httplib's.

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vt {

class HttpTestServer {
 public:
  // Listens on 127.0.0.1 at a free port; handlers may be added before or after.
  HttpTestServer();
  // Lets held handlers go, then stops.
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  httplib::Server& server() { return server_; }
  int port() const { return port_; }
  // "http://127.0.0.1:PORT" followed by path.
  std::string url(std::string_view path) const;

  struct Request {
    std::string method;
    std::string path;
    httplib::Headers headers;
    std::string body;
    std::string header(const std::string& name) const;
  };
  // The requests answered so far, in order.
  std::vector<Request> requests() const;

  // Called in a handler: blocks it until release() or the end of the server.
  void hold();
  void release();

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable released_cv_;
  bool released_ = false;
  std::vector<Request> requests_;
};

}  // namespace vt
