/*
 * Describes the content of each wizard window as string keys rather than finished text: a title
 * key and an ordered list of parts. Small helpers build the parts, two of them deriving whole runs
 * of keys from a prefix. windowContent() picks the description by code; the model type decides the
 * pictures and the installer flag adds one text. allTextKeys() walks the same descriptions to
 * collect the keys, so a new content window is covered once it has a case in the switch and a code
 * within the range.
 */
#include "wlanwizard/flow/window_content.h"

#include <algorithm>
#include <string_view>

#include "wlanwizard/flow/window_buttons.h"
#include "wlanwizard/flow/window_codes.h"

namespace vt {
namespace {

using Kind = ContentPart::Kind;

ContentPart text(std::string key) {
  return {Kind::Text, {std::move(key)}};
}
// One part that holds both keys, where two calls of text() would make two separate parts.
ContentPart twoLines(std::string first, std::string second) {
  return {Kind::Text, {std::move(first), std::move(second)}};
}
// An empty note is left out instead of stored as an empty key, which allTextKeys() would collect.
ContentPart choice(std::string key, std::string note = {}) {
  if (note.empty()) return {Kind::Choice, {std::move(key)}};
  return {Kind::Choice, {std::move(key), std::move(note)}};
}
ContentPart checkBox(std::string key) {
  return {Kind::CheckBox, {std::move(key)}};
}

// A control-panel or push-button window: a description, step 1 with its way, further steps.
std::vector<ContentPart> steps(const std::string& prefix, bool wayOnStep1, int count) {
  // For example, "AS1_LCD" with a way and a count of 3 gives AS1_LCD_Desc, then AS1_LCD_Step1_Desc
  // and AS1_LCD_Step1_Way in one part, then AS1_LCD_Step2_Desc and AS1_LCD_Step3_Desc.
  std::vector<ContentPart> parts{text(prefix + "_Desc")};
  if (wayOnStep1) {
    parts.push_back(twoLines(prefix + "_Step1_Desc", prefix + "_Step1_Way"));
  } else {
    parts.push_back(text(prefix + "_Step1_Desc"));
  }
  // count includes step 1, which is already in the list, so a count of 1 adds nothing here.
  for (int i = 2; i <= count; ++i) parts.push_back(text(prefix + "_Step" + std::to_string(i) + "_Desc"));
  return parts;
}

// The network part goes last and carries no keys, so it adds nothing to the result of
// allTextKeys().
std::vector<ContentPart> withNetworkInfo(std::vector<ContentPart> parts) {
  parts.push_back({Kind::NetworkInfo, {}});
  return parts;
}

// An enable-wireless window: description, steps, note.
std::vector<ContentPart> enableWireless(const std::string& prefix, int count) {
  // The step keys end in the number, without the "_Desc" that steps() appends:
  // "WA410_Enable_Wireless" with a count of 2 gives WA410_Enable_Wireless_Step1 and
  // WA410_Enable_Wireless_Step2.
  std::vector<ContentPart> parts{text(prefix + "_Desc")};
  for (int i = 1; i <= count; ++i) parts.push_back(text(prefix + "_Step" + std::to_string(i)));
  parts.push_back(text(prefix + "_Note"));
  return parts;
}

std::string pictureFor(const std::string& modelType, std::string_view prefix) {
  // This stays for a model type that matches none of the tests below, the empty one included.
  // "PRT_SINK" with the prefix "USBConnect_" gives "USBConnect_PRTSInk".
  std::string_view kind = "DVX";
  if (modelType == "FB_INK") kind = "InkJet";
  if (modelType == "PRT") kind = "PRT";
  if (modelType == "PRT_SINK") kind = "PRTSInk";
  if (modelType == "SCANNER") kind = "YDK";
  if (modelType == "LPRT") kind = "LabelPRT";
  return std::string(prefix) + std::string(kind);
}

}  // namespace

std::string usbConnectPicture(const std::string& modelType) {
  return pictureFor(modelType, "USBConnect_");
}

std::string usbDisconnectPicture(const std::string& modelType) {
  return pictureFor(modelType, "USBDisconnect_");
}

WindowContent windowContent(int code, const std::string& modelType, bool installer) {
  switch (code) {
    case kWinBase:
      // A content window by its code, but with nothing of its own to show; allTextKeys() skips the
      // empty title.
      return {"", {}};
    case kWinSW_USB:
      return {"SSW_USB_Title",
              {text("SSW_USB_MainMessage"), text("SSW_USB_Question"),
               choice("SSW_USB_HaveUSB_YES", "SSW_USB_HaveUSB_YES_Note"),
               choice("SSW_USB_HaveUSB_NO", "SSW_USB_HaveUSB_NO_Note")}};
    case kWinSW_USBCPAS:
      return {"SSW_USBCPAS_Title",
              {text("SSW_USBCPAS_MainMessage"), text("SSW_USBCPAS_SelectMethod"),
               choice("SSW_USBCPAS_SelectMethod_USB"), choice("SSW_USBCPAS_SelectMethod_CP"),
               choice("SSW_USBCPAS_SelectMethod_AS")}};
    case kWinSW_CPAS:
      return {"SSW_CPAS_Title",
              {text("SSW_CPAS_MainMessage"), text("SSW_CPAS_SelectMethod"),
               choice("SSW_CPAS_SelectMethod_CP"), choice("SSW_CPAS_SelectMethod_AS")}};
    case kWinIN1_LCD:
      return {"IN1_LCD_Title",
              {text("IN1_LCD_Step1_Desc"), checkBox("IN1_LCD_Confirm"), text("IN1_LCD_Note")}};
    case kWinIN1_LED:
      return {"IN1_LED_Title",
              {text("IN1_LED_Desc"), text("IN1_LED_Step1_Desc"), checkBox("IN1_LED_Confirm"),
               text("IN1_LED_Note")}};
    case kWinIN2:
      return {"IN2_Title",
              {text("IN2_Desc"), text("IN2_SSID"), text("IN2_Note"), checkBox("IN2_Confirm")}};
    case kWinIN3: {
      WindowContent c{"SIN3_TIN1", {text("SIN3_GCS1")}};
      // The one place where the installer flag changes the content.
      if (installer) c.parts.push_back(text("SIN3_SCS1"));
      return c;
    }
    case kWinCP_LCD_OneLine_NetInfo:
      return {"CP_LCD_OneLine_NetInfo_Title",
              withNetworkInfo(steps("CP_LCD_OneLine_NetInfo", true, 2))};
    case kWinCP_LCD_NetInfo:
      return {"CP_LCD_NetInfo_Title", withNetworkInfo(steps("CP_LCD_NetInfo", false, 3))};
    case kWinCP_LCD_TP_NetInfo:
      return {"CP_LCD_TP_NetInfo_Title", withNetworkInfo(steps("CP_LCD_TP_NetInfo", false, 3))};
    case kWinUC1:
      // The key of a picture part is a picture name built from the model type, not a key of the
      // string table.
      return {"SUC1_TCU1", {text("SUC1_GCU1"), {Kind::Picture, {usbConnectPicture(modelType)}}}};
    case kWinUC2:
      return {"SUC2_TDU1",
              {text("SUC2_GDU1"), {Kind::Picture, {usbDisconnectPicture(modelType)}}}};
    case kWinAS1_LCD_OneLine:
      return {"AS1_LCD_OneLine_Title", steps("AS1_LCD_OneLine", true, 2)};
    case kWinAS1_LCD:
      return {"AS1_LCD_Title", steps("AS1_LCD", true, 3)};
    case kWinAS1_LCD_TP:
      return {"AS1_LCD_TP_Title", steps("AS1_LCD_TP", true, 3)};
    case kWinAS1_LED:
      return {"AS1_LED_Title", steps("AS1_LED", true, 2)};
    case kWinWA300:
      // The target network part has a key of its own, which allTextKeys() collects like that of a
      // text.
      return {"WA300_Detecting_WLAN_Settings_Window",
              {text("WA300_Detecting_WLAN_Settings_Text"),
               text("WA300_Detecting_WLAN_Settings_SSID_Text"),
               {Kind::TargetNetwork, {"WA300_Detecting_WLAN_Settings_SSID"}},
               text("WA300_Detecting_WLAN_Settings_Connect_Text"),
               choice("WA300_Detecting_WLAN_Settings_YES"),
               choice("WA300_Detecting_WLAN_Settings_NO")}};
    case kWinWA410:
      return {"WA410_Enable_Wireless_Window", enableWireless("WA410_Enable_Wireless", 2)};
    case kWinWA420:
      return {"WA420_Enable_Wireless_Window", enableWireless("WA420_Enable_Wireless", 3)};
    case kWinWA430:
      return {"WA430_Enable_Wireless_Window", enableWireless("WA430_Enable_Wireless", 2)};
    case kWinWA440:
      return {"WA440_Enable_Wireless_Window", enableWireless("WA440_Enable_Wireless", 1)};
    case kWinWA5000:
      return {"WA5000_Failed_To_Find_The_Device_Window",
              {text("WA5000_Failed_To_Find_The_Device_Text"),
               choice("WA5000_Failed_To_Find_The_Device_Retry"),
               choice("WA5000_Failed_To_Find_The_Device_Someting_Else")}};
    case kWinWA5100:
      return {"WA5100_Failed_To_Connect_Window", {text("WA5100_Failed_To_Connect_Text")}};
    default:
      // Other codes get an empty title and no parts, the same as kWinBase, so the result does not
      // tell an unknown code from an empty window.
      return {};
  }
}

std::vector<std::string> allTextKeys() {
  // These keys are not part of any window's content, so the loop over the codes below would not
  // find them; a new one has to be added by hand.
  std::vector<std::string> keys{kWindowTitleKey,      kWA310DescriptionKey, kWA310OKKey,
                                kWA500TextKey,        kWA501TextKey,        kExitSetupTitleKey,
                                kExitSetupMessageKey, kExitSetupExitKey,    kExitSetupResumeKey,
                                kNetInfoSSIDKey,      kNetInfoNetkeyKey,    kNetInfoShowkeyKey};
  // Only the keys are taken; the fallback texts are left out.
  for (const ButtonTitle& b : {kHelpButtonTitle, kBackButtonTitle, kNextButtonTitle,
                               kCancelButtonTitle, kFinishButtonTitle, kWpsButtonTitle})
    keys.push_back(b.key);
  for (int code = kWinBase; code <= kLastWindowCode; ++code) {
    // The model type affects nothing but pictures, which are skipped below, so an empty one will
    // do. With installer true the content includes every text that it has with false, so one pass
    // per code is enough.
    WindowContent c = windowContent(code, "", true);
    if (!c.titleKey.empty()) keys.push_back(c.titleKey);
    for (const ContentPart& part : c.parts) {
      if (part.kind == ContentPart::Kind::Picture) continue;
      keys.insert(keys.end(), part.keys.begin(), part.keys.end());
    }
  }
  std::sort(keys.begin(), keys.end());
  // unique() removes only neighbouring duplicates, so the sort has to come first.
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

}  // namespace vt
