#pragma once
// The assistant's "URLSetting" resource: the maker's company name, web page addresses and
// bundle identifiers. Missing gives an empty dictionary.

#include "foundation/value.h"

namespace vt {

inline constexpr const char kURLSettingBrandCompany[] = "VTBrandCompany";
inline constexpr const char kURLSettingFAQ[] = "FAQ_URL";
inline constexpr const char kURLSettingThankYouPageLabelPrinter[] = "ThankYouPageURLBaseLPRT";
inline constexpr const char kURLSettingThankYouPageOther[] = "ThankYouPageURLBaseElse";
inline constexpr const char kURLSettingZEBPolicyLink[] = "ZEBPolicyLink";
inline constexpr const char kURLSettingLabrixEditorBundleID[] = "LabrixEditorBundleID";
inline constexpr const char kURLSettingPixoraBundleID[] = "pixoraBundleID";

Dict readURLSettings();

}  // namespace vt
