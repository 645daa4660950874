#pragma once
// What each window of the wireless wizard shows, by string-table key: its title and its parts
// in the order of the window's fields. The windows render these; texts are looked up by key.

#include <string>
#include <vector>

namespace vt {

struct ContentPart {
  enum class Kind {
    Text,           // keys: one text, or two shown on two lines ("%@\n%@")
    Choice,         // keys: the choice, and its note when it has one; one row of the window's choices
    CheckBox,       // keys: the confirmation check box
    Picture,        // keys: the picture's name (a file NAME.png among the resources)
    NetworkInfo,    // the Mac's network name and key, the show-key box (network-information part)
    TargetNetwork,  // keys: the text shown where the Mac's network name is not known
  };
  Kind kind;
  std::vector<std::string> keys;
  bool operator==(const ContentPart&) const = default;
};

struct WindowContent {
  std::string titleKey;
  std::vector<ContentPart> parts;
};

// The content window of the code (6 to 29); an empty content for any other code. modelType
// names the pictures of UC1 and UC2; installer is "-installer".
WindowContent windowContent(int code, const std::string& modelType, bool installer);

// The pictures of UC1 (connect) and UC2 (disconnect) by model type.
std::string usbConnectPicture(const std::string& modelType);
std::string usbDisconnectPicture(const std::string& modelType);

// The texts of the separate windows.
inline constexpr char kWindowTitleKey[] = "BASE_TB1";  // main, WA310, WA500, WA501, help
inline constexpr char kWA310DescriptionKey[] = "WA0310_Description";
inline constexpr char kWA310OKKey[] = "WA0310_OK";
inline constexpr char kWA500TextKey[] = "WA500_Progress_Bar_Window";
inline constexpr char kWA501TextKey[] = "WA501_Progress_Bar_Window";
inline constexpr char kExitSetupTitleKey[] = "WA4001_MS2";
inline constexpr char kExitSetupMessageKey[] = "WA4001_MS3";
inline constexpr char kExitSetupExitKey[] = "WA4000_Exit_Setup_Exit_Button";
inline constexpr char kExitSetupResumeKey[] = "WA4000_Exit_Setup_Resume_Button";
// The network-information part.
inline constexpr char kNetInfoSSIDKey[] = "CP_NetInfo_SSID";
inline constexpr char kNetInfoNetkeyKey[] = "CP_NetInfo_Netkey";
inline constexpr char kNetInfoShowkeyKey[] = "CP_NetInfo_Showkey";

// Every key the windows look up, once each (for the string-table check).
std::vector<std::string> allTextKeys();

}  // namespace vt
