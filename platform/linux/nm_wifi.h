#pragma once
// The WiFi backend for Linux: NetworkManager through libnm. The client lives on a thread of the
// backend that runs its own glib main context; every operation is handed to that thread and
// its result handed back to the caller, who waits for it on vt::clock(). Mapping:
// - a Wi-Fi device with an active connection is a service (the connection's UUID and name),
//   the primary connection's first, then in device order; its link is up when that connection
//   is activated; infrastructure mode is a station, AP mode an access point;
// - ipv4.method "auto" is "DHCP", "manual" "Manual", others "Shared", "LinkLocal", "Off";
// - the key comes from the connection's secrets (psk, or the WEP key of the transmit index),
//   which NetworkManager fetches from the user's secret agent; it is never logged;
// - joining adds and activates a connection of its own, kept in memory only, that leaving
//   deletes again before it re-activates the connection that was active before, so the user's
//   saved connections never change; a join that gives up waiting for NetworkManager's answer
//   has that answer, when it comes, remove the connection it started, and leaving waits for
//   the answer before it re-activates the connection from before; a join request sent without
//   waiting is a scan directed at that name, so no connection is made for it.
// The backend lives as long as the process.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/clock.h"
#include "platform/wifi.h"

typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;
typedef struct _NMClient NMClient;

namespace vt::platform {

class NMWiFi : public WiFi {
 public:
  // busAddress: the D-Bus address of the bus NetworkManager is on; none for the system bus.
  explicit NMWiFi(std::optional<std::string> busAddress = std::nullopt);
  ~NMWiFi() override;
  NMWiFi(const NMWiFi&) = delete;
  NMWiFi& operator=(const NMWiFi&) = delete;

  std::vector<WiFiInterface> interfaces() override;
  std::optional<std::string> defaultInterface() override;
  std::vector<WiFiService> services() override;
  std::optional<WiFiNetwork> currentNetwork(const std::string& interfaceName) override;
  std::optional<std::string> storedKey(const std::string& interfaceName) override;
  std::optional<std::vector<WiFiNetwork>> scan(const std::string& interfaceName,
                                               const std::optional<Data>& ssid) override;
  bool join(const std::string& interfaceName, const WiFiNetwork& network,
            const std::string& key) override;
  bool leave(const std::string& interfaceName) override;
  void requestJoin(const std::string& interfaceName, const Data& ssid,
                   const std::string& key) override;

 private:
  struct JoinRequest;
  // What a join changed on one interface: the connection added for it and the one it replaced.
  struct Joined {
    std::string addedPath;     // the D-Bus path of the connection added for the join
    std::string previousPath;  // the connection active before, empty when there was none
    std::vector<std::shared_ptr<JoinRequest>> late;  // joins given up before their answer came
  };

  // Runs work on the client's thread and returns when it has run; false without a client.
  bool run(const std::function<void(NMClient*)>& work);
  // Polls check on the client's thread every pause until it gives a value or the limit passes.
  template <typename T>
  std::optional<T> poll(Duration limit, const std::function<std::optional<T>(NMClient*)>& check);
  bool started();
  void threadBody();
  // Runs the work queued for the client's thread; called there.
  void runQueued();
  // Waits until the active connection at that path is up (true) or has ended (false).
  bool awaitActivation(const std::string& activePath);
  // Removes the connection added for a join (on the client's thread).
  void removeConnection(const std::string& path);

  std::optional<std::string> busAddress_;
  std::mutex startMutex_;
  bool startAttempted_ = false;
  std::thread thread_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  NMClient* client_ = nullptr;  // used on the client's thread only
  std::mutex readyMutex_;
  std::condition_variable readyChanged_;
  bool ready_ = false;
  // Work handed to the client's thread. The queue is the hand-over itself, so everything a call
  // gives the client's thread is ordered by queueMutex_ rather than by glib's internal locks.
  std::mutex queueMutex_;
  std::deque<std::function<void()>> queue_;
  std::mutex joinedMutex_;
  std::map<std::string, Joined> joined_;  // by interface name
};

}  // namespace vt::platform
