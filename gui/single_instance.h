#pragma once
// One running copy of a program per user. The first start listens on a local socket that only
// its user can reach, in the user's runtime folder and named after the bundle identifier; a later
// start asks that copy to come to the front and ends instead of competing with it.

#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace vt::gui {

class SingleInstance {
 public:
  // key: the program's bundle identifier; activate runs (on the GUI thread) when a later start
  // asks this copy to come to the front.
  SingleInstance(const std::string& key, std::function<void()> activate);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when another copy was running and has been asked to come to the front.
  bool anotherIsRunning() const { return anotherIsRunning_; }
  // The socket's path for key: letters, digits, ".", "-" and "_" of the key, others "_".
  static std::string socketPath(const std::string& key);

 private:
  void acceptPeers();

  bool anotherIsRunning_ = false;
  std::function<void()> activate_;
  std::string path_;
  int listenFd_ = -1;
  std::unique_ptr<QSocketNotifier> listening_;
};

}  // namespace vt::gui
