/*
 * Builds the registration and thank-you addresses from settings, the current locale and the chosen
 * device, and checks whether a text can be opened as a URL. The two functions that take
 * dictionaries gather the inputs and hand them to onlineRegistrationLink and thankYouPageURL,
 * which only join strings and need neither device nor platform. Both strip the company prefix from
 * the model, then treat its spaces differently. urlFromText stands apart: the builders don't call
 * it, so checking a finished address is a separate step for the caller.
 */
#include "assistant/logging/registration_address.h"

#include "assistant/catalog/url_settings.h"
#include "assistant/catalog/vt_lmosx_cd.h"
#include "assistant/logging/device_setting.h"
#include "devices/device/device_keys.h"
#include "platform/system.h"

namespace vt {
namespace {

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, because an empty one is found at every
// position.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The space belongs to the searched text, so a company name that merely begins a longer word
// stays. Whatever stands before the match goes too: "New Acme DX" gives "DX" for "Acme".
std::string withoutCompanyPrefix(std::string_view modelName, std::string_view companyName) {
  std::string prefix = std::string(companyName) + " ";
  std::size_t at = modelName.find(prefix);
  if (at == std::string_view::npos) return std::string(modelName);
  return std::string(modelName.substr(at + prefix.size()));
}

// Plain range checks keep the answer independent of the C locale; bytes from 0x80 up are never
// letters.
bool isAsciiAlpha(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
bool isAsciiAlnum(unsigned char c) {
  return isAsciiAlpha(c) || isAsciiDigit(c);
}
bool isHexDigit(unsigned char c) {
  return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isUnreserved(unsigned char c) {
  return isAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// "%", "?", "#", "[" and "]" are left out on purpose: percentEncodePath has to escape them, and
// urlFromText handles them itself.
bool isPathCharacter(unsigned char c) {
  return isUnreserved(c) ||
         std::string_view("!$&'()*+,;=:@/").find(static_cast<char>(c)) != std::string_view::npos;
}

// Works byte by byte, so "ü" in UTF-8 becomes "%C3%BC". A "%" is escaped as well, so text that is
// already encoded would be encoded twice.
std::string percentEncodePath(std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // The byte must be unsigned: a negative char would make c >> 4 an index outside the hex table.
  for (unsigned char c : text) {
    if (isPathCharacter(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  return out;
}

struct Machine {
  std::string model;
  std::string serial;
};

// No device gives an empty model and serial, so the addresses are still built, with empty values.
// The connection error is only needed for the call and is not passed on.
Machine machineOf(const Dict* device) {
  if (!device) return {};
  bool connectionError = false;
  return {device->text(kVTDeviceModelName),
          VTDeviceSetting::getDeviceSerialNumber(device, connectionError)};
}

}  // namespace

std::string OnlineRegistration_Model(const std::optional<std::string>& modelName,
                                     std::string_view companyName) {
  if (!modelName) return {};
  return replaceAll(withoutCompanyPrefix(*modelName, companyName), " ", "_");
}

std::string onlineRegistrationLink(std::string_view base, std::string_view modelName,
                                   std::string_view serial, std::string_view language,
                                   std::string_view companyName) {
  // Spaces have become "_" before the encoding runs, so "%20" never appears in the product here.
  std::string product =
      percentEncodePath(OnlineRegistration_Model(std::string(modelName), companyName));
  if (base.ends_with("index.cgi?")) {
    return std::string(base) + "lang=" + std::string(language) + "&prod=" + product +
           "&sn=" + std::string(serial);
  }
  if (base.ends_with("?prod=")) return std::string(base) + product;
  return std::string(base);
}

std::string thankYouPageURL(std::string_view base, std::string_view country,
                            std::string_view language, std::string_view modelName,
                            std::string_view serial, std::string_view companyName) {
  std::string model = replaceAll(withoutCompanyPrefix(modelName, companyName), " ", "%20");
  return std::string(base) + "c=" + std::string(country) + "&lang=" + std::string(language) +
         "&prod=" + model + "&serial=" + std::string(serial);
}

std::optional<std::string> getOnlineRegistrationLink(const Dict& catalog, const Dict& urlSettings,
                                                     const Dict* device) {
  const Value* base = catalog.find(kCatalogOnlineRegistrationURL);
  // Without a base address the function returns before the device is asked for its serial number.
  if (!base || !base->asText()) return std::nullopt;
  Machine machine = machineOf(device);
  return onlineRegistrationLink(*base->asText(), machine.model, machine.serial,
                                platform::system().locale().language,
                                urlSettings.text(kURLSettingBrandCompany));
}

std::string getThankYouPageURL(const Dict& catalog, const Dict& urlSettings, const Dict* device) {
  // Any type text other than the label printer's, the empty one included, selects the other base.
  bool labelPrinter = catalog.text(kCatalogModelType) == kModelTypeLabelPrinter;
  std::string base =
      urlSettings.text(labelPrinter ? kURLSettingThankYouPageLabelPrinter
                                    : kURLSettingThankYouPageOther);
  Machine machine = machineOf(device);
  platform::Locale locale = platform::system().locale();
  return thankYouPageURL(base, locale.country, locale.language, machine.model, machine.serial,
                         urlSettings.text(kURLSettingBrandCompany));
}

std::optional<std::string> urlFromText(std::string_view text) {
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 ||
      !isAsciiAlpha(static_cast<unsigned char>(text[0]))) {
    return std::nullopt;
  }
  // The part before the first colon is the scheme; its first character, already checked, must be a
  // letter, while later ones may also be digits, "+", "-" or ".".
  for (std::size_t i = 1; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!isAsciiAlnum(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      // The length test comes first so that neither digit is read past the end: a text ending in
      // "%4" is refused here.
      if (i + 2 >= text.size() || !isHexDigit(static_cast<unsigned char>(text[i + 1])) ||
          !isHexDigit(static_cast<unsigned char>(text[i + 2]))) {
        return std::nullopt;
      }
      // Skips the two digits; the loop's own step then moves past the last one.
      i += 2;
    } else if (!isPathCharacter(c) &&
               std::string_view("?#[]").find(static_cast<char>(c)) == std::string_view::npos) {
      return std::nullopt;
    }
  }
  return std::string(text);
}

}  // namespace vt
