#pragma once
// A program's test-control socket, for the end-to-end runs that launch it: only when its
// bundle's resources hold "TestControl.plist" naming a "SocketPath" (shipped media never do), the
// program listens there for requests in the simulator's frames. The socket file is the owner's
// alone and every connection's peer must be the same user. Each request is handled on the GUI
// thread by the handler registered under its "Request" name; unknown ones get {"Error": ...}.
// While it runs, shown alerts are answered as the last "AnswerAlertsWith" request said (the
// first button by default) and recorded for "Alerts". A "LogPath" there names the file that
// takes the program's log lines for the run (logFileOfBundle, made first thing in main).

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QObject>
#include <QTimer>

#include "foundation/log.h"
#include "foundation/value.h"

namespace vt::gui {

class TestControl : public QObject {
 public:
  using Handler = std::function<Dict(const Dict& request)>;

  // The socket path of the running bundle's "TestControl" resource; none without it.
  static std::optional<std::string> socketPathOfBundle();
  // The log file of the running bundle's "TestControl" resource; none without it.
  static std::unique_ptr<LogFile> logFileOfBundle();
  // Listens at the path; on the GUI thread.
  explicit TestControl(const std::string& socketPath);
  ~TestControl() override;
  bool listening() const { return listenFd_ >= 0; }

  void handle(const std::string& request, Handler handler);

 private:
  void accept();
  void serve(int fd);
  Dict dispatch(const Dict& request);
  void answerAlerts();

  std::map<std::string, Handler> handlers_;
  int listenFd_ = -1;
  std::string path_;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  QTimer alertTimer_;
  std::optional<std::string> alertButton_;
  std::vector<std::string> alerts_;
  // Shared with requests waiting for the GUI thread, which may outlive the object.
  struct Gate {
    std::mutex mutex;
    bool open = true;
  };
  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

}  // namespace vt::gui
