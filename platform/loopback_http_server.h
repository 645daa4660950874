#pragma once
// An HTTP server on the loopback address at a free port: vtsim plays the maker's servers on it
// (firmware notice server, upload host) and tests play download and upload hosts. Handlers are
// cpp-httplib's; every request answered is kept, and a handler can be held until release().

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vt {

class LoopbackHttpServer {
 public:
  // Listens on 127.0.0.1 at a free port; handlers may be added before or after.
  LoopbackHttpServer();
  // Lets held handlers go, then stops.
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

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
