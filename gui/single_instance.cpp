/*
 * Settles at construction which copy this process is: if the key's socket answers a connection, it
 * sends the activate line and sets anotherIsRunning_. Otherwise it listens there itself, and a
 * notifier on the GUI thread's event loop accepts later starts, each read by a Peer of its own.
 */
#include "gui/single_instance.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

#include "foundation/unix_socket.h"

namespace vt::gui {
namespace {

constexpr char kActivate[] = "activate\n";

// One later start's connection: its line is read as it arrives; "activate" brings this copy to
// the front. The peer deletes itself when the other side closes.
class Peer : public QObject {
 public:
  Peer(int fd, std::function<void()> activate) : fd_(fd), activate_(std::move(activate)) {
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] { read(); });
  }
  ~Peer() override { ::close(fd_); }

 private:
  void read() {
    char buffer[64];
    // Runs on the GUI thread, so the read must not block; a wake-up without data leaves the peer
    // waiting.
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n > 0) {
      line_.append(buffer, static_cast<std::size_t>(n));
      // The line has 9 characters and sizeof counts its ending null too, so up to 10 are kept and
      // an 11th ends the peer. "acti" followed by "vate\n" activates on the second read.
      if (line_.size() <= sizeof kActivate) {
        if (line_ == kActivate && activate_) activate_();
        return;
      }
    }
    // Reached on close, error or too long a line. A closed socket stays readable, so the notifier
    // would keep firing until the deferred deletion, which is needed because this runs inside the
    // notifier's own signal.
    notifier_->setEnabled(false);
    deleteLater();
  }

  int fd_;
  std::function<void()> activate_;
  std::string line_;
  QSocketNotifier* notifier_;
};

}  // namespace

std::string SingleInstance::socketPath(const std::string& key) {
  std::string name;
  for (char c : key) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '.' || c == '-' || c == '_';
    name += plain ? c : '_';
  }
  if (name.empty() || name.front() == '.') name = std::string("_") + name;
  std::string folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
  return folder + "/" + name + ".instance";
}

SingleInstance::SingleInstance(const std::string& key, std::function<void()> activate)
    : activate_(std::move(activate)) {
  std::string path = socketPath(key);
  int other = connectToUnixSocket(path);
  if (other >= 0) {
    ::send(other, kActivate, std::strlen(kActivate), MSG_NOSIGNAL);
    ::close(other);
    anotherIsRunning_ = true;
    return;
  }
  // Nobody answers: a socket left by a copy that ended abnormally goes.
  listenFd_ = listenOnUnixSocket(path, 8);
  // Without a socket the program still runs as the first copy, but later starts can't reach it.
  if (listenFd_ < 0) return;
  ::fcntl(listenFd_, F_SETFL, O_NONBLOCK);
  path_ = path;
  listening_ = std::make_unique<QSocketNotifier>(listenFd_, QSocketNotifier::Read);
  QObject::connect(listening_.get(), &QSocketNotifier::activated, listening_.get(),
                   [this] { acceptPeers(); });
}

SingleInstance::~SingleInstance() {
  // The notifier goes before its descriptor is closed and takes the peers, its children, with it.
  listening_.reset();
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    ::unlink(path_.c_str());
  }
}

void SingleInstance::acceptPeers() {
  // One notification may stand for several connections; the socket is non-blocking, so accept4
  // fails once none is left.
  for (;;) {
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    if (!peerIsThisUser(fd)) {
      ::close(fd);
      continue;
    }
    (new Peer(fd, activate_))->setParent(listening_.get());
  }
}

}  // namespace vt::gui
