#pragma once
// The assistant's "URLSetting" resource: the maker's company name, web page addresses and
// bundle identifiers. Missing gives an empty dictionary.

#include "foundation/value.h"

namespace vt {

inline constexpr const char kURLSettingBrandCompany[] = "VTBrandCompany";

Dict readURLSettings();

}  // namespace vt
