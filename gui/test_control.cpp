/*
 * Serves one request per connection on a thread of its own: it reads a frame, posts the handler
 * call to the GUI thread, waits for the reply and writes it before accepting the next connection.
 * The shared gate and stopping_ let the object end while a request is still queued for the GUI
 * thread. Apart from the socket, a timer looks for open message boxes and answers them.
 */
#include "gui/test_control.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>

#include "foundation/bundle.h"
#include "foundation/clock.h"
#include "foundation/log.h"
#include "foundation/plist.h"
#include "foundation/run_loop.h"
#include "foundation/unix_socket.h"
#include "platform/simulator/sim_channel.h"

namespace vt::gui {
namespace {

constexpr char kAnswerAlertsWith[] = "AnswerAlertsWith";
constexpr char kAlerts[] = "Alerts";

Dict resourceOfBundle() {
  std::string resource = Bundle::main().pathForResource("TestControl", "plist");
  return resource.empty() ? Dict() : readPlistDict(resource);
}

}  // namespace

std::optional<std::string> TestControl::socketPathOfBundle() {
  std::string path = resourceOfBundle().text("SocketPath");
  if (path.empty()) return std::nullopt;
  return path;
}

std::unique_ptr<LogFile> TestControl::logFileOfBundle() {
  std::string path = resourceOfBundle().text("LogPath");
  if (path.empty()) return nullptr;
  return std::make_unique<LogFile>(path);
}

TestControl::TestControl(const std::string& socketPath) {
  handle(kAnswerAlertsWith, [this](const Dict& request) {
    // A request without a text "Button" clears the earlier choice.
    const Value* button = request.find("Button");
    alertButton_ = button && button->asText() ? std::optional(*button->asText()) : std::nullopt;
    return Dict();
  });
  handle(kAlerts, [this](const Dict&) {
    Array shown;
    for (const std::string& a : alerts_) shown.push_back(Value(a));
    return Dict{{"Alerts", std::move(shown)}};
  });
  QObject::connect(&alertTimer_, &QTimer::timeout, this, [this] { answerAlerts(); });
  // A modal box runs an event loop of its own in which this timer still fires, so an alert is
  // answered even while the code that showed it is waiting.
  alertTimer_.start(50);

  int fd = listenOnUnixSocket(socketPath, 8);
  // On failure listening() stays false, but alerts are still answered because the timer already
  // runs.
  if (fd < 0) {
    logLine("the test-control socket cannot be opened");
    return;
  }
  listenFd_ = fd;
  path_ = socketPath;
  acceptor_ = std::thread([this] { accept(); });
}

TestControl::~TestControl() {
  {
    // Closed first, so a request still queued on the GUI thread returns before it touches this
    // object.
    std::lock_guard lock(gate_->mutex);
    gate_->open = false;
  }
  stopping_ = true;
  // Wakes the acceptor out of accept4. The descriptor is closed only after the join, since its
  // number could otherwise be reused while the thread still uses it.
  if (listenFd_ >= 0) ::shutdown(listenFd_, SHUT_RDWR);
  if (acceptor_.joinable()) acceptor_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  if (!path_.empty()) ::unlink(path_.c_str());
}

void TestControl::handle(const std::string& request, Handler handler) {
  // Registering a name again replaces its handler, the two built-in ones included.
  handlers_[request] = std::move(handler);
}

void TestControl::accept() {
  while (!stopping_) {
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      // These concern a single call or connection, so the loop goes on; other errors end the
      // thread.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // shut down
    }
    serve(fd);
    ::close(fd);
  }
}

void TestControl::serve(int fd) {
  if (!peerIsThisUser(fd)) return;
  std::optional<Dict> request =
      platform::simulator::readFrame(fd, clock().now() + platform::simulator::kRequestTimeout);
  if (!request) return;
  // The handler runs on the GUI thread; the wait ends early when the program is ending.
  struct Outcome {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Dict> reply;
  };
  // Shared, because serve() may return on stopping_ while the posted task still holds the outcome.
  auto outcome = std::make_shared<Outcome>();
  dispatchMain([this, gate = gate_, outcome, request = *request] {
    std::lock_guard open(gate->mutex);
    if (!gate->open) return;
    // Runs before the outcome's mutex is taken, so a slow handler does not keep serve() from
    // checking stopping_.
    Dict reply = dispatch(request);
    std::lock_guard lock(outcome->mutex);
    outcome->reply = std::move(reply);
    outcome->done.notify_all();
  });
  std::unique_lock lock(outcome->mutex);
  // The destructor sets stopping_ without notifying, so the wait wakes every 50 ms to look at it.
  while (!outcome->reply && !stopping_)
    outcome->done.wait_for(lock, std::chrono::milliseconds(50));
  if (outcome->reply) {
    platform::simulator::writeFrame(fd, *outcome->reply,
                                    clock().now() + platform::simulator::kRequestTimeout);
  }
}

Dict TestControl::dispatch(const Dict& request) {
  std::string name = request.text(platform::simulator::kRequestKey);
  auto handler = handlers_.find(name);
  if (handler == handlers_.end()) return Dict{{"Error", "unknown request " + name}};
  return handler->second(request);
}

void TestControl::answerAlerts() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (!box || !box->isVisible()) continue;
    QAbstractButton* chosen = nullptr;
    for (QAbstractButton* b : box->buttons())
      if (!chosen && (!alertButton_ || b->text().toStdString() == *alertButton_)) chosen = b;
    // A box without the requested button stays open and is tried again at the next tick, so a
    // later request can still answer it.
    if (!chosen) continue;
    // Recorded before the click, which closes the box and may let its owner destroy it. "Quit?"
    // with the detail "Unsaved" is kept as "Quit?\nUnsaved".
    alerts_.push_back(box->text().toStdString() + "\n" + box->informativeText().toStdString());
    chosen->click();
  }
}

}  // namespace vt::gui
