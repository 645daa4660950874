// The device screen while its list fills: 20 machines announced through the fake DNS-SD backend,
// 10 of them answering the "ActiveIF" read from SNMP peers on loopback (127.0.2.1 to .10) and 10
// never answering (127.0.2.11 to .20). The real SNMP client does every read, off the GUI thread.
// One run reports, as counters: the time from the announcements until every answering machine is
// listed (goal: within 1 s), the time until the list is final (goal: within one silent machine's
// full set of tries, its three tries of two attempts, also reported as the longest single check),
// and the GUI thread's longest stall, measured by a 1 ms timer on its event loop (goal: none over
// 16 ms, one frame). Needs root for port 161.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <optional>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "assistant/catalog/testing/test_medium.h"
#include "assistant/catalog/url_settings.h"
#include "assistant/screens/device_list.h"
#include "assistant/screens/choose_device_view.h"
#include "assistant/screens/screen_factory.h"
#include "assistant/screens/screen_names.h"
#include "assistant/screens/testing/screen_resources.h"
#include "devices/snmp/snmp_settings.h"
#include "devices/snmp/testing/ber_builder.h"
#include "devices/snmp/testing/udp_responder.h"
#include "foundation/run_loop.h"
#include "gui/qt_run_loop.h"
#include "platform/fake/fake_dnssd.h"

namespace {

using namespace vt;
using Steady = std::chrono::steady_clock;

constexpr int kMachines = 20;
const std::string kPdl = "_pdl-datastream._tcp.";

std::string addressOf(int machine) {
  return "127.0.2." + std::to_string(machine + 1);
}

// Answers every GetRequest with ActiveIF 2 (wireless LAN), in the community it was asked in.
std::vector<testing::CraftedReply> answerWireless(const Data& request, int) {
  testing::ReceivedRequest asked = testing::decodeRequest(request);
  if (!asked.decoded) return {};
  Data name = testing::berOid({1, 3, 6, 1, 4, 1, 2435, 2, 4, 4, 1240, 1, 2, 0});
  return {{testing::berMessage(asked.requestId, 0, 0,
                               {testing::berBinding(name, testing::berInteger(2))}, 0xA2,
                               asked.community)}};
}

double seconds(Steady::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The GUI thread's longest time between two turns of its event loop, and when the screen first
// listed every answering machine and when its last report was settled.
class Probe {
 public:
  explicit Probe(const ChooseDeviceView& view) : view_(view) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      Steady::time_point now = Steady::now();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
      if (!allListed_ && view_.deviceArrayControllerCnt() == kMachines / 2) allListed_ = now;
      if (view_.pendingChecks() == 0) {
        final_ = now;
        RunLoop::main().stop();
      }
    });
    start_ = last_ = Steady::now();
    timer_.start(1);
  }
  double longestStallMilliseconds() const {
    return std::chrono::duration<double, std::milli>(longest_).count();
  }
  double allListedSeconds() const { return allListed_ ? seconds(*allListed_ - start_) : -1; }
  double finalSeconds() const { return seconds(final_ - start_); }

 private:
  const ChooseDeviceView& view_;
  QTimer timer_;
  Steady::time_point start_;
  Steady::time_point last_;
  Steady::duration longest_{};
  std::optional<Steady::time_point> allListed_;
  Steady::time_point final_;
};

void BM_DeviceListFills(benchmark::State& state) {
  TestMedium medium;
  linkAssistantResources(medium.path("LumoraOSX"));
  Dict common = TestMedium::commonInfo();
  common.set("BonjourNetwork", kPdl);
  medium.writeCommonInfo(common);
  medium.writeCDInfo(Dict{{"ContainedModel", Dict{{"Vantrel ZX-310", true}}}});
  std::vector<std::unique_ptr<testing::UdpResponder>> peers;
  for (int m = 0; m < kMachines; m += 2) {
    peers.push_back(std::make_unique<testing::UdpResponder>(addressOf(m), answerWireless));
    if (!peers.back()->bound()) {
      state.SkipWithError("the SNMP peers need port 161 on loopback (root)");
      return;
    }
  }
  platform::FakeDnsSd dnssd;
  setCurrentConnectionType(VTConnectionTypeWirelessLAN);

  double longestStall = 0;
  double allListed = 0;
  double listFinal = 0;
  int listed = 0;
  std::atomic<Steady::duration::rep> longestCheck{0};
  for (auto _ : state) {
    std::unique_ptr<Screen> screen = loadScreen(kChooseDeviceView);
    auto* view = static_cast<ChooseDeviceView*>(screen.get());
    view->setSearchModelList({"Vantrel ZX-310"});
    // The screen's own check, timed.
    view->setInterfaceCheck([&longestCheck, brand = readURLSettings().text(
                                                kURLSettingBrandCompany)](const Dict& device,
                                                                          VTConnectionType type) {
      Steady::time_point begun = Steady::now();
      bool passed = checkDeviceIF(device, type, brand);
      Steady::duration::rep took = (Steady::now() - begun).count();
      Steady::duration::rep seen = longestCheck.load();
      while (took > seen && !longestCheck.compare_exchange_weak(seen, took)) {
      }
      return passed;
    });
    view->show();
    view->startBrowsing();
    Steady::time_point start = Steady::now();
    Probe probe(*view);
    // Announced in turn: a machine that answers, one that never does.
    for (int m = 0; m < kMachines; ++m) {
      NetServiceRef service = dnssd.announce("printer " + std::to_string(100 + m), kPdl);
      dnssd.completeResolve(service, platform::txtRecord({"usb_MFG=Vantrel", "usb_MDL=ZX-310"}),
                            {platform::socketAddressFromText(addressOf(m))});
    }
    RunLoop::main().run();
    state.SetIterationTime(seconds(Steady::now() - start));
    longestStall = std::max(longestStall, probe.longestStallMilliseconds());
    allListed = probe.allListedSeconds();
    listFinal = probe.finalSeconds();
    listed = view->deviceArrayControllerCnt();
    if (listed != kMachines / 2) {
      state.SkipWithError("the list does not hold the machines that answer");
    }
    view->stopBrowsing();
  }
  state.counters["all_answering_listed_s"] = allListed;
  state.counters["list_final_s"] = listFinal;
  state.counters["longest_check_s"] = seconds(Steady::duration(longestCheck.load()));
  state.counters["longest_stall_ms"] = longestStall;
  state.counters["listed"] = listed;
}
BENCHMARK(BM_DeviceListFills)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  // The screen is a real widget; without a display it runs on Qt's offscreen platform.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  vt::gui::QtRunLoop loop;
  vt::RunLoop::setMain(&loop);
  vt::VTSNMPUseDefaultCommunity();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  vt::RunLoop::setMain(nullptr);
  return 0;
}
