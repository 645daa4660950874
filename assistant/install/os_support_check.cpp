/*
 * Compares the running OS version, number by number, with a minimum and a maximum taken from the
 * installer info, and builds the alert texts for a refusal. installationCheck asks the maximum
 * first and returns its refusal at once, so the minimum decides only when the maximum passes or is
 * not set. The result code then selects the text in systemNotSpecifiedAlert. Each check reads the
 * version anew, and an empty version counts as supported.
 */
#include "assistant/install/os_support_check.h"

#include "assistant/catalog/os_version.h"
#include "foundation/log.h"
#include "foundation/placeholders.h"

namespace vt {
namespace {

// Range entries are numbers or numeric texts; anything else reads as 0.
int rangeNumber(const Dict& range, std::string_view key) {
  // A missing key gives the same 0 as an unreadable entry, so a missing Major and a Major of 0
  // both switch their side off in installationCheck.
  const Value* v = range.find(key);
  if (!v) return 0;
  if (const std::string* text = v->asText()) return versionNumber(*text);
  return static_cast<int>(v->asInteger().value_or(0));
}

bool isAnyBugFix(const Dict& range) {
  std::string bugFix = range.text("BugFix");
  return bugFix == "x" || bugFix == "X";
}

// Replaces every "%@" of text with value when it holds one or two of them; other texts stay.
std::string withPlaceholders(const std::string& text, const std::string& value) {
  // The value is passed twice to cover the two marks allowed here; a third mark would have no
  // value of its own.
  std::size_t count = countPlaceholders(text);
  return count == 1 || count == 2 ? fillPlaceholders(text, {value, value}) : text;
}

}  // namespace

std::vector<std::string> OSSupportCheck::getSystemVersion() const {
  return runningOSVersionComponents();
}

int OSSupportCheck::supportedOSMaxCheck() const {
  std::vector<std::string> version = getSystemVersion();
  if (version.empty()) return OSSupported;
  int a = versionComponent(version, 0), b = versionComponent(version, 1),
      c = versionComponent(version, 2);
  int major = rangeNumber(mSystemMax, "Major"), minor = rangeNumber(mSystemMax, "Minor");
  // The first number that differs decides: 9.99 passes a maximum of 10.14.6 because 9 < 10,
  // whatever follows.
  if (a != major) return a > major ? OSAboveMaximum : OSSupported;
  if (b != minor) return b > minor ? OSAboveMaximum : OSSupported;
  // The "x" must be caught before rangeNumber, which would read it as 0; c >= 0 would then refuse
  // 10.15.7 under a maximum of 10.15.x.
  if (isAnyBugFix(mSystemMax)) return OSSupported;
  return c >= rangeNumber(mSystemMax, "BugFix") ? OSAboveMaximum : OSSupported;
}

int OSSupportCheck::supportedOSMinCheck() const {
  std::vector<std::string> version = getSystemVersion();
  if (version.empty()) return OSSupported;
  int a = versionComponent(version, 0), b = versionComponent(version, 1),
      c = versionComponent(version, 2);
  int major = rangeNumber(mSystemMin, "Major"), minor = rangeNumber(mSystemMin, "Minor");
  if (a != major) return a < major ? OSBelowMinimum : OSSupported;
  if (b != minor) return b < minor ? OSBelowMinimum : OSSupported;
  return c < rangeNumber(mSystemMin, "BugFix") ? OSBelowMinimum : OSSupported;
}

int OSSupportCheck::installationCheck() const {
  if (getSystemVersion().empty()) {
    logLine("The OS version cannot be read; the supported range is not checked.");
    return OSSupported;
  }
  // The guard is needed because supportedOSMaxCheck does not skip a zero Major: version 3.1
  // without a maximum would be refused on 3 > 0.
  if (rangeNumber(mSystemMax, "Major") != 0) {
    if (int r = supportedOSMaxCheck(); r != OSSupported) return r;
  }
  if (rangeNumber(mSystemMin, "Major") != 0) return supportedOSMinCheck();
  return OSSupported;
}

std::string OSSupportCheck::supportSystemMinString() const {
  return std::to_string(rangeNumber(mSystemMin, "Major")) + "." +
         std::to_string(rangeNumber(mSystemMin, "Minor")) + "." +
         std::to_string(rangeNumber(mSystemMin, "BugFix"));
}

std::optional<SystemNotSpecifiedAlert> OSSupportCheck::systemNotSpecifiedAlert(
    int type, const StringTable& texts) const {
  std::string informative;
  if (type == OSAboveMaximum) {
    informative =
        texts.text("INST_TXT_ALERT_OSMAX",
                   "This software does not contain drivers for your computer operating system.\n"
                   "Please visit the Supportix for the latest update information.");
  } else if (type == OSBelowMinimum) {
    std::string minimum = supportSystemMinString();
    // Drops one ".0" at most: 10.9.0 becomes 10.9 and 11.0.0 becomes 11.0, while 10.10.10 stays
    // whole.
    if (minimum.ends_with(".0")) minimum.resize(minimum.size() - 2);
    informative = withPlaceholders(
        texts.text("INST_TXT_ALERT_OSMIN",
                   "Please check the system requirements for your model and install on proper OS "
                   "version.\n"
                   "Please retry it after updating your system to Mac OS X %@ or greater."),
        minimum);
  } else {
    return std::nullopt;
  }
  return SystemNotSpecifiedAlert{
      texts.text("INST_TXT_ALERT_OS",
                 "This OS version is not supported.\nSoftware cannot be installed."),
      informative, texts.text("BTN_CLOSE", "Close")};
}

}  // namespace vt
