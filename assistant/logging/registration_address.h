#pragma once
// The addresses the completion screens open: the online product registration page and the
// thank-you page, each naming the machine's model and serial number.

#include <optional>
#include <string>
#include <string_view>

#include "foundation/value.h"

namespace vt {

// The model name without the company prefix ("<company> " up to its first occurrence), every
// space replaced by "_"; empty for none.
std::string OnlineRegistration_Model(const std::optional<std::string>& modelName,
                                     std::string_view companyName);

// The registration address for a base: "...index.cgi?" gains lang, prod and sn, "...?prod="
// gains the product, any other base is returned unchanged.
std::string onlineRegistrationLink(std::string_view base, std::string_view modelName,
                                   std::string_view serial, std::string_view language,
                                   std::string_view companyName);
// base + "c=<country>&lang=<language>&prod=<model, spaces as %20>&serial=<serial>".
std::string thankYouPageURL(std::string_view base, std::string_view country,
                            std::string_view language, std::string_view modelName,
                            std::string_view serial, std::string_view companyName);

// The two addresses for the medium's catalog, the URL settings and the chosen device (or none),
// with the current locale; the serial number is read from the device.
std::optional<std::string> getOnlineRegistrationLink(const Dict& catalog, const Dict& urlSettings,
                                                     const Dict* device);
std::string getThankYouPageURL(const Dict& catalog, const Dict& urlSettings, const Dict* device);

// The text as an address to open: an absolute URL made only of the characters a URL may hold,
// with well-formed percent escapes; none otherwise.
std::optional<std::string> urlFromText(std::string_view text);

}  // namespace vt
