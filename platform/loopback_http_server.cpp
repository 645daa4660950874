#include "platform/loopback_http_server.h"

namespace vt {

LoopbackHttpServer::LoopbackHttpServer() {
  // Recorded before the answer is written, so a client that has its answer finds it here.
  server_.set_post_routing_handler([this](const httplib::Request& request, httplib::Response&) {
    std::lock_guard<std::mutex> g(mutex_);
    requests_.push_back({request.method, request.path, request.headers, request.body});
  });
  port_ = server_.bind_to_any_port("127.0.0.1");  // listening from here on
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() has no effect on a server whose accept loop has not begun yet.
  while (!server_.is_running()) std::this_thread::yield();
}

LoopbackHttpServer::~LoopbackHttpServer() {
  release();
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

std::string LoopbackHttpServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::string LoopbackHttpServer::Request::header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const {
  std::lock_guard<std::mutex> g(mutex_);
  return requests_;
}

void LoopbackHttpServer::hold() {
  std::unique_lock<std::mutex> lock(mutex_);
  released_cv_.wait(lock, [this] { return released_; });
}

void LoopbackHttpServer::release() {
  {
    std::lock_guard<std::mutex> g(mutex_);
    released_ = true;
  }
  released_cv_.notify_all();
}

}  // namespace vt
