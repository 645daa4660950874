/*
 * Builds small request and response documents and checks the versions read from them. The
 * machine's two parts stay the same while the offered part varies, so each case shows which
 * request row was picked, if any.
 */
#include "assistant/firmware/firmware_offer.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

// The machine's side lists its parts as an array, one row for each.
VTInfoFirmUpdate request(Array parts) {
  VTInfoFirmUpdate info;
  info.setInfo(Dict{{"RequestInfo", Dict{{"ModelInfo", Dict{{"Name", "ZX-350"},
                                                              {"FirmInfo", std::move(parts)}}}}}});
  return info;
}

// The server's side holds a single part as a plain dictionary instead of an array; it must still
// be read as row 0.
VTInfoFirmUpdate response(Dict part) {
  VTInfoFirmUpdate info;
  info.setInfo(Dict{{"ResponseInfo", Dict{{"ModelInfo", Dict{{"Name", "ZX-350"},
                                                               {"FirmInfo", std::move(part)}}}}}});
  return info;
}

TEST(FirmwareOffer, VersionsOfTheOfferedPart) {
  // The versions differ, so a lookup that took the wrong row would show: an offer for "SUB1" must
  // give "0.20", not the first row's "0.90".
  Array machine{Dict{{"Id", "MAIN"}, {"Version", "0.90"}},
                Dict{{"Id", "SUB1"}, {"Version", "0.20"}}};
  struct Case {
    const char* name;
    Dict offered;
    const char* current;
    const char* offeredVersion;
  } cases[] = {
      {"the first part", Dict{{"Id", "MAIN"}, {"DisplayVersion", "1.30"}}, "0.90", "1.30"},
      {"another part", Dict{{"Id", "SUB1"}, {"DisplayVersion", "0.30"}}, "0.20", "0.30"},
      {"a part the machine did not name", Dict{{"Id", "FAX"}, {"DisplayVersion", "2.0"}}, "",
       "2.0"},
      {"no part and no version", Dict{{"FirmupdateTool", Dict{{"Jump", "https://h/t.dmg"}}}}, "",
       ""},
  };
  // The tool address is expected unchanged in each case, even where no part or version is known.
  for (const auto& c : cases) {
    FirmwareOffer offer =
        firmwareOfferFromRows("https://h/t.dmg", request(machine), response(c.offered));
    EXPECT_EQ(offer.toolURL, "https://h/t.dmg") << c.name;
    EXPECT_EQ(offer.currentVersion, c.current) << c.name;
    EXPECT_EQ(offer.offeredVersion, c.offeredVersion) << c.name;
  }
  // With no documents set, both infos have no rows to read, and the versions must come out empty.
  // The joined text is empty only if both are.
  FirmwareOffer none = firmwareOfferFromRows("", VTInfoFirmUpdate(), VTInfoFirmUpdate());
  EXPECT_EQ(none.currentVersion + none.offeredVersion, "");
}

}  // namespace
}  // namespace vt
