#pragma once
// Whether the running OS version lies inside the range the installation medium supports, and
// the alert that explains a refusal before the assistant quits.

#include <optional>
#include <string>
#include <vector>

#include "assistant/catalog/vt_installer_info.h"
#include "foundation/string_table.h"
#include "foundation/value.h"

namespace vt {

// Results of the checks.
enum OSSupportResult : int {
  OSSupported = 0,
  OSBelowMinimum = 1,
  OSAboveMaximum = 2,
};

// The texts of the critical alert with one button.
struct SystemNotSpecifiedAlert {
  std::string messageText;
  std::string informativeText;
  std::string buttonTitle;
  bool operator==(const SystemNotSpecifiedAlert&) const = default;
};

class OSSupportCheck {
 public:
  explicit OSSupportCheck(const VTInstallerInfo& info)
      : mSystemMin(info.supportSystemMin()), mSystemMax(info.supportSystemMax()) {}

  // The running version's components as text; empty when it cannot be read.
  std::vector<std::string> getSystemVersion() const;
  // OSAboveMaximum when the running version reaches the maximum. A maximum's third number is
  // itself refused (10.15.3 admits 10.15.2), unless it is "x": then any third number passes.
  int supportedOSMaxCheck() const;
  // OSBelowMinimum when the running version is below the minimum; the minimum itself passes.
  int supportedOSMinCheck() const;
  // The check at start: each side whose "Major" is 0 (or missing) is not compared. A version
  // that cannot be read is not refused.
  int installationCheck() const;
  // The minimum as "major.minor.bugfix".
  std::string supportSystemMinString() const;
  // The alert for a result of installationCheck; none for OSSupported and unknown results.
  std::optional<SystemNotSpecifiedAlert> systemNotSpecifiedAlert(int type,
                                                                 const StringTable& texts) const;

 private:
  Dict mSystemMin;
  Dict mSystemMax;
};

}  // namespace vt
