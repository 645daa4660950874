/*
 * Converts the settings record into label and value rows, and counts the layout height separately
 * from the rows. The count decides whether the smaller row height is used, so a change to the rows
 * may need a matching change to the count.
 */
#include "usbwizard/screens/confirmation.h"

#include <string>

#include "usbwizard/model/method_codes.h"

namespace vt {
namespace {

// A text is a list of parts, each a string-table key followed by literal text; this one has a key
// alone.
TAVOText key(std::string_view k) {
  return {{k, ""}};
}
TAVOText literal(std::string text) {
  return {{{}, std::move(text)}};
}

}  // namespace

TAVOConfirmation TAVOConfirmationRows(const TAVOSettingInfo& settings) {
  const TAVOUserSettings& u = settings.userSettings;
  TAVOConfirmation c;
  if (u.isStaticIP) {
    c.rows.push_back({{{"WS07000190", "\n"}, {"WS07000200", "\n"}, {"WS07000210", ""}},
                      literal(u.IPAddress + "\n" + u.subnetMask + "\n" + u.gateway)});
    // Three lines for the addresses plus one each for mode and name; the automatic case needs one
    // address line, hence 3.
    c.layoutRows = 5;
  } else {
    c.rows.push_back({key("WS07000190"), key("WS07000150")});
    c.layoutRows = 3;
  }
  if (u.wlanCommMode == 2) {
    c.rows.push_back(
        {key("WS07000060"),
         {{"WS07000080", "("}, {"WS07000220", " " + std::to_string(u.channel) + ")"}}});
  } else {
    c.rows.push_back({key("WS07000060"), key("WS07000070")});
  }
  c.rows.push_back({key("WS07000090"), literal(u.ssid)});
  if (!settings.isSimpleWiz && !settings.isUsePCSetting) {
    auto label = [](auto& table, std::int32_t code) {
      // An unknown code gives an empty label. The authentication and encryption rows still appear
      // then, but the inner method's row is left out.
      return TAVOMethodLabelKey(table, code).value_or(std::string_view());
    };
    c.rows.push_back({key("WS07000230"), key(label(kTAVOAuthenticationMethods, u.authentication))});
    const std::string_view inner = label(kTAVOInnerAuthenticationMethods, u.innerAuthentication);
    if (u.innerAuthentication != 0 && !inner.empty()) {
      c.rows.push_back({key("WS07000280"), key(inner)});
    }
    c.rows.push_back({key("WS07000240"), key(label(kTAVOEncryptionMethods, u.encryption))});
    // Three are added even when the inner row is absent. A static address then gives 5 + 3 = 8,
    // which is compact, and an automatic one 3 + 3 = 6, which is not.
    c.layoutRows += 3;
  }
  c.compactRows = c.layoutRows >= 7;
  return c;
}

}  // namespace vt
