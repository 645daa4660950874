// The network source of the firmware information against net-snmp's snmpd on loopback.

#include <gtest/gtest.h>

#include "assistant/firmware/vt_device_firm_info_getter.h"
#include "devices/device/device_keys.h"
#include "devices/snmp/snmp_settings.h"
#include "devices/snmp/testing/snmpd_agent.h"

namespace vt {
namespace {

constexpr char kAgentAddress[] = "127.0.0.81";
// Ends in a dot, ready for the row number: the objects served run from "...1.2.1" to "...1.2.16".
const std::string kFirmwareRow = "1.3.6.1.4.1.2435.2.4.3.99.3.1.6.1.2.";

// Goes through the getter twice: first for the raw lines of one address, then for the finished
// request of a device described by its keys.
TEST(FirmInfoOverSNMP, TheSixteenObjectsInOrderBecomeTheRequest) {
  // The lines are the sixteen values in object order, whatever they hold.
  std::vector<std::string> rows = {"MODEL=\"DVX-1000\"", "SPEC=\"0401\"", "FIRMID=\"MAIN\"",
                                   "FIRMVER=\"1.23\"",   "junk",          "FIRMID=\"SUB1\"",
                                   "FIRMVER=\"0.80\""};
  // Seven rows are written out; this adds nine empty ones, so that all sixteen objects exist on
  // the agent.
  rows.resize(16);
  std::vector<testing::AgentObject> objects;
  for (int row = 1; row <= 16; ++row) {
    // Object numbers start at 1 and the vector at 0, hence the shift by one.
    objects.push_back({kFirmwareRow + std::to_string(row), false, "string", rows[row - 1]});
  }
  testing::SnmpdAgent agent(kAgentAddress, objects);
  ASSERT_TRUE(agent.ready()) << agent.log();
  VTSNMPUseDefaultCommunity();

  std::uint8_t connectionError = 0;
  auto lines = VTDeviceFirmInfoGetter::getMIBInfoFromNetworkDevice(kAgentAddress, connectionError);
  EXPECT_EQ(connectionError, 0);
  // The raw lines must match in full, with "junk" and the empty values still in their places.
  EXPECT_EQ(lines, rows);

  // The agent listens on the first address of the list, and that one must supply the request.
  std::optional<Dict> request = VTDeviceFirmInfoGetter::getDeviceFirmInfo(
      {{kVTDeviceIsUSB, false}, {kVTDeviceIPAddressList, Array{kAgentAddress, "127.0.0.99"}}});
  ASSERT_TRUE(request);
  const Dict* model = request->dict("RequestInfo")->dict("ModelInfo");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->text("Name"), "DVX-1000");
  EXPECT_EQ(model->text("Spec"), "0401");
  ASSERT_NE(model->array("FirmInfo"), nullptr);
  // The two parts are "MAIN" and "SUB1": neither the "junk" line between them nor the empty rows
  // after them may add a part.
  EXPECT_EQ(model->array("FirmInfo")->size(), 2u);
}

}  // namespace
}  // namespace vt
