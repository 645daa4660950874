// The chosen machine's print queue, on a private cupsd.

#include "assistant/install/device_print_queue.h"

#include <gtest/gtest.h>

#include "assistant/catalog/vt_lmosx_model.h"
#include "devices/device/device.h"
#include "devices/device/device_keys.h"
#include "platform/cupsd_test_scheduler.h"
#include "platform/fake/fake_system.h"
#include "platform/linux/cups_print_queues.h"

namespace vt {
namespace {

// Points the print queue functions at a private scheduler for one test. The members do the work as
// they are built, before SetUp runs: the scheduler comes first, then the queues on its socket,
// then the switch to them, so their order must stay.
class DevicePrintQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scheduler.ok()) << scheduler.error(); }
  // Puts the former queues back before cups is destroyed; otherwise the platform would keep a
  // pointer to a dead object.
  void TearDown() override { platform::setPrintQueues(previous); }

  // An empty ppd stands for a model that names none.
  static Dict model(const std::string& name, const std::string& ppd) {
    Dict m = VTLMOSXModel::initWithName(name, Dict{});
    m.set(kModelPPDPath, ppd);
    return m;
  }

  platform::FakeSystem system;  // the USB record's location is the computer's name
  platform::CupsdTestScheduler scheduler;
  platform::CupsPrintQueues cups{scheduler.socketPath()};
  platform::PrintQueues* previous = platform::setPrintQueues(&cups);
};

TEST_F(DevicePrintQueueTest, USBAndNetworkMachinesGetTheirModelsQueue) {
  Dict usb = VTDevice::initWithUsbMFG("Vantrel", "ZX-120", "usb://Vantrel/ZX-120?serial=E1");
  // A network record whose TXT record gave no model: the chosen model names the queue.
  Dict network{{kVTDeviceDeviceURI, "dnssd://Office._pdl-datastream._tcp.local./?bidi"},
               {kVTDeviceModelName, ""},
               {kVTDeviceLocation, "2nd floor"}};
  auto a = setUpDevicePrintQueue(usb, model("Vantrel ZX-120", SAMPLE_PPD));
  auto b = setUpDevicePrintQueue(network, model("Vantrel ZX-310", SAMPLE_PPD));
  // Has to be an ASSERT, because the lines below dereference both results.
  ASSERT_TRUE(a && a->ok() && b && b->ok());
  // The space of the model name becomes an underscore in the queue's name, while its description
  // further down keeps the space.
  EXPECT_EQ(a->queueName, "Vantrel_ZX-120");
  // This record's own name is empty, so the queue's name can only come from the model.
  EXPECT_EQ(b->queueName, "Vantrel_ZX-310");
  // Comparing the whole listing also proves that no other queue was made.
  EXPECT_EQ(scheduler.lpstat({"-v"}),
            "device for Vantrel_ZX-120: usb://Vantrel/ZX-120?serial=E1\n"
            "device for Vantrel_ZX-310: dnssd://Office._pdl-datastream._tcp.local./?bidi\n");
  std::string details = scheduler.lpstat({"-l", "-p", "Vantrel_ZX-120"});
  EXPECT_NE(details.find("Description: Vantrel ZX-120\n"), std::string::npos) << details;
  EXPECT_NE(details.find("Location: Test Computer\n"), std::string::npos) << details;
  EXPECT_NE(scheduler.lpstat({"-l", "-p", "Vantrel_ZX-310"}).find("Location: 2nd floor\n"),
            std::string::npos);
}

// Each call lacks one half: the first has an address but an empty PPD, the second a PPD but a
// record without the address key.
TEST_F(DevicePrintQueueTest, AModelWithoutPPDOrARecordWithoutURIAsksNothing) {
  Dict usb = VTDevice::initWithUsbMFG("Vantrel", "LQ-500", "usb://Vantrel/LQ-500?serial=1");
  EXPECT_FALSE(setUpDevicePrintQueue(usb, model("Vantrel LQ-500", "")));
  EXPECT_FALSE(setUpDevicePrintQueue(Dict{{kVTDeviceModelName, "Vantrel ZX-120"}},
                                     model("Vantrel ZX-120", SAMPLE_PPD)));
  // The results alone would not show a queue made by mistake; the scheduler's empty list does.
  EXPECT_EQ(scheduler.lpstat({"-v"}), "");
}

}  // namespace
}  // namespace vt
