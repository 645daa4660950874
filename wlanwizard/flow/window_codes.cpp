/*
 * Translates window codes to names, and a button type to the window codes of its variant. Two
 * constant tables hold the data: one is indexed directly by the code, the other is searched by
 * type on behalf of the three variant lookups.
 */
#include "wlanwizard/flow/window_codes.h"

#include <array>

namespace vt {
namespace {

// The position is the code, so index 7 must be "SW_USB". A name missing from the end would still
// compile and leave a null pointer there.
constexpr std::array<const char*, kLastWindowCode + 1> kNames = {
    "error",         "",
    "WA310",         "WA500",
    "WA501",         "WA4001",
    "BASE",          "SW_USB",
    "SW_USBCPAS",    "SW_CPAS",
    "IN1_LCD",       "IN1_LED",
    "IN2",           "IN3",
    "CP_LCD_OneLine_NetInfo", "CP_LCD_NetInfo",
    "CP_LCD_TP_NetInfo", "UC1",
    "UC2",           "AS1_LCD_OneLine",
    "AS1_LCD",       "AS1_LCD_TP",
    "AS1_LED",       "WA300",
    "WA410",         "WA420",
    "WA430",         "WA440",
    "WA5000",        "WA5100",
};

struct Variants {
  const char* type;
  std::optional<int> controlPanel;
  int pushButton;
  int enableWireless;
};

constexpr Variants kVariants[] = {
    {"Cusor", kWinCP_LCD_NetInfo, kWinAS1_LCD, kWinWA420},
    {"TP", kWinCP_LCD_TP_NetInfo, kWinAS1_LCD_TP, kWinWA410},
    {"Single", kWinCP_LCD_OneLine_NetInfo, kWinAS1_LCD_OneLine, kWinWA430},
    {"LED", std::nullopt, kWinAS1_LED, kWinWA440},
};

const Variants* variantsOf(const std::string& type) {
  // The match is exact and case-sensitive, so the odd spelling "Cusor" has to arrive just so.
  for (const Variants& v : kVariants)
    if (type == v.type) return &v;
  return nullptr;
}

}  // namespace

std::string getWindowName(int code) {
  // Codes of 0 or less and of 30 or more end here, which keeps the index below within the table.
  if (code < kWinEnd || code > kLastWindowCode) return kNames[0];
  return kNames[static_cast<std::size_t>(code)];
}

std::optional<int> controlPanelWindow(const std::string& wifiButtonType) {
  const Variants* v = variantsOf(wifiButtonType);
  // The field is optional itself, so "LED" and an unknown type give the same empty result.
  return v ? v->controlPanel : std::nullopt;
}

std::optional<int> pushButtonWindow(const std::string& wifiButtonType) {
  const Variants* v = variantsOf(wifiButtonType);
  return v ? std::optional<int>(v->pushButton) : std::nullopt;
}

std::optional<int> enableWirelessWindow(const std::string& wifiButtonType) {
  const Variants* v = variantsOf(wifiButtonType);
  return v ? std::optional<int>(v->enableWireless) : std::nullopt;
}

bool isContentWindow(int code) {
  return code >= kWinBase && code <= kLastWindowCode;
}

}  // namespace vt
