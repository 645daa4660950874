#pragma once
// The seven buttons of the wizard window per window code: which are shown and which enabled.

#include <optional>

namespace vt {

struct ButtonSet {
  bool next = false;
  bool back = false;
  bool cancel = false;
  bool finish = false;
  bool help = false;
  bool info = false;
  bool wps = false;
  bool operator==(const ButtonSet&) const = default;
};

struct WindowButtons {
  ButtonSet shown;
  ButtonSet enabled;
  bool operator==(const WindowButtons&) const = default;
};

// What a window's buttons are: installer is "-installer", swUSBRow the row chosen on SW_USB,
// confirmed the state of the window's confirmation check box. None for the codes that leave the
// buttons as they are (the separate windows and the progress sheets).
std::optional<WindowButtons> buttonsForWindow(int code, bool installer, int swUSBRow,
                                              bool confirmed);

// The button titles: keys of the string table and, for three of them, the text shown when the
// table lacks the key (else the key itself is shown).
struct ButtonTitle {
  const char* key;
  const char* fallback;  // nullptr: the key
};
inline constexpr ButtonTitle kHelpButtonTitle{"BASE_BH1", nullptr};
inline constexpr ButtonTitle kBackButtonTitle{"BASE_BB1", nullptr};
inline constexpr ButtonTitle kNextButtonTitle{"BASE_BN1", nullptr};
inline constexpr ButtonTitle kCancelButtonTitle{"BASE_BC1", "MESSAGE_BC1"};
inline constexpr ButtonTitle kFinishButtonTitle{"BASE_BF1", "MESSAGE_BF1"};
inline constexpr ButtonTitle kWpsButtonTitle{"BASE_WPS", "MESSAGE_WPS"};

}  // namespace vt
