#include "gui/single_instance.h"

#include <QLocalSocket>
#include <QStandardPaths>

namespace vt::gui {
namespace {

constexpr int kAnswerWaitMs = 1000;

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

SingleInstance::SingleInstance(const std::string& key, std::function<void()> activate) {
  QString path = QString::fromStdString(socketPath(key));
  {
    QLocalSocket other;
    other.connectToServer(path);
    if (other.waitForConnected(kAnswerWaitMs)) {
      other.write("activate\n");
      other.waitForBytesWritten(kAnswerWaitMs);
      other.disconnectFromServer();
      anotherIsRunning_ = true;
      return;
    }
  }
  // Nobody answers: a socket left by a copy that ended abnormally goes.
  QLocalServer::removeServer(path);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer* server = server_.get();
  QObject::connect(server, &QLocalServer::newConnection, server, [server, activate] {
    while (QLocalSocket* peer = server->nextPendingConnection()) {
      auto read = [peer, activate] {
        if (peer->canReadLine() && peer->readLine().startsWith("activate") && activate)
          activate();
      };
      QObject::connect(peer, &QLocalSocket::readyRead, peer, read);
      read();
      QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    }
  });
  server_->listen(path);
}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
}

}  // namespace vt::gui
