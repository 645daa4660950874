// The simulator's requests survive the frame's dictionary both ways, and a reply of another shape
// leaves the fields it does not fill at their defaults.

#include <gtest/gtest.h>

#include "foundation/plist.h"
#include "platform/simulator/sim_requests.h"

namespace vt::platform::simulator::wire {
namespace {

TEST(SimWireCodec, NestedListsEnumsAndOptionalsGoBothWays) {
  USBEndpoints::Reply reply{.code = kUSBPipeStalled,
                            .alternateSetting = 1,
                            .endpoints = {{0x81, USBTransferType::Bulk, 64, 0},
                                          {0x02, USBTransferType::Interrupt, 8, 4}}};
  Dict dict = encode(reply);
  EXPECT_EQ(dict.integer("Return"), kUSBPipeStalled);
  ASSERT_TRUE(dict.array("Endpoints"));
  EXPECT_EQ(dict.array("Endpoints")->at(1).asDict()->integer("Type"), 3);

  USBEndpoints::Reply back = decode<USBEndpoints::Reply>(dict);
  EXPECT_EQ(back.code, kUSBPipeStalled);
  EXPECT_EQ(back.alternateSetting, 1);
  ASSERT_EQ(back.endpoints.size(), 2u);
  EXPECT_EQ(back.endpoints[1].address, 0x02);
  EXPECT_EQ(back.endpoints[1].type, USBTransferType::Interrupt);
  EXPECT_EQ(back.endpoints[1].interval, 4);

  DNSSDResolve::Reply refused{.error = "no such service"};
  Dict refusedDict = encode(refused);
  EXPECT_FALSE(refusedDict.contains("TXT"));  // an empty optional is absent, not empty
  DNSSDResolve::Reply refusedBack = decode<DNSSDResolve::Reply>(refusedDict);
  EXPECT_EQ(refusedBack.error, "no such service");
  EXPECT_FALSE(refusedBack.txt);
}

TEST(SimWireCodec, TextXmlCannotCarryCrossesTheFrameWithEveryByte) {
  const std::string odd("\x02\0^ \x10\xff\r", 7);
  DNSSDResolve::Reply reply{.error = odd};
  std::optional<Value> frame = parsePlist(toXmlPlist(Value(encode(reply))));
  ASSERT_TRUE(frame && frame->asDict());
  EXPECT_EQ(decode<DNSSDResolve::Reply>(*frame->asDict()).error, odd);
}

TEST(SimWireCodec, MissingOrMistypedKeysKeepTheDefaults) {
  // A reply from nobody (an empty dictionary) is a failure, not a success.
  EXPECT_EQ(decode<USBResult>(Dict{}).code, kUSBReturnError);
  USBBulkIn::Reply bulk = decode<USBBulkIn::Reply>(Dict{{"Return", "zero"}, {"Data", 5}});
  EXPECT_EQ(bulk.code, kUSBReturnError);
  EXPECT_TRUE(bulk.data.empty());
  WiFiScan::Reply scan = decode<WiFiScan::Reply>(
      Dict{{"Networks", Array{Value("not a network"), Value(Dict{{"SSID", Data{'H', 'i'}}})}}});
  ASSERT_EQ(scan.networks.size(), 1u);
  EXPECT_EQ(scan.networks[0].ssid, (Data{'H', 'i'}));
}

}  // namespace
}  // namespace vt::platform::simulator::wire
