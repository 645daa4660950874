#pragma once
// The authentication, inner authentication and encryption method codes the machine reads and
// writes, with the string-table keys of their labels, and the reading of the machine's method
// bit masks.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vt {

struct TAVOMethodCode {
  std::int32_t code;
  std::string_view labelKey;  // empty for a code the screens never offer
};

// Authentication methods: 1 open system, 2 shared key, 3 personal (pre-shared key), 7 and 13 to
// 17 enterprise; 12 arrives only from the machine's network list.
inline constexpr TAVOMethodCode kTAVOAuthenticationMethods[] = {
    {1, "WS99020100"},  {2, "WS99020110"},  {3, "WS99020120"},  {7, "WS99020160"},  {12, ""},
    {13, "WS99020170"}, {15, "WS99020180"}, {16, "WS99020190"}, {17, "WS99020500"},
};
inline constexpr TAVOMethodCode kTAVOInnerAuthenticationMethods[] = {
    {1, "WS99030100"}, {2, "WS99030130"}, {3, "WS99030140"},
    {4, "WS99030120"}, {5, "WS99030150"}, {6, "WS99030110"},
};
// 0 is no choice (the list is disabled); 1 none, 2 WEP, 3 TKIP, 4 AES.
inline constexpr TAVOMethodCode kTAVOEncryptionMethods[] = {
    {1, "WS99020200"}, {2, "WS99020210"}, {3, "WS99020220"},
    {4, "WS99020230"}, {5, "WS99020240"}, {8, "WS99020250"},
};

inline constexpr std::int32_t kTAVOAuthOpenSystem = 1;
inline constexpr std::int32_t kTAVOAuthSharedKey = 2;
inline constexpr std::int32_t kTAVOEncryptionWEP = 2;
inline constexpr std::int32_t kTAVOEncryptionTKIP = 3;
inline constexpr std::int32_t kTAVOEncryptionAES = 4;
// The enterprise methods 7, 13, 15, 16 and 17 in the machine's mask form.
inline constexpr std::uint64_t kTAVOEnterpriseMethodMask = 0x1D040;

// The label key of a code in a table; none for a code the table lacks.
template <std::size_t N>
constexpr std::optional<std::string_view> TAVOMethodLabelKey(const TAVOMethodCode (&table)[N],
                                                             std::int32_t code) {
  for (const TAVOMethodCode& m : table) {
    if (m.code == code) return m.labelKey;
  }
  return std::nullopt;
}

bool TAVOIsEnterpriseMethod(std::int32_t authentication);
// Whether a method bit mask (bit n-1 for code n) holds the code.
bool TAVOMaskHasMethod(std::uint64_t mask, std::int32_t code);

// The texts of the computer's own wireless settings as method codes: "none" 1, "WEP" 2,
// "TKIP" 3, "AES" and "TKIP/AES" (mixed) 4; "open" 1, "shared" 2, "WPAWPA2" 3. None for others.
struct TAVOEncryptionChoice {
  std::int32_t encryption;
  bool mixedMode;
};
std::optional<TAVOEncryptionChoice> TAVOEncryptionFromText(std::string_view text);
std::optional<std::int32_t> TAVOAuthenticationFromText(std::string_view text);

}  // namespace vt
