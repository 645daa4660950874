#pragma once
// The usage logger front end: collects the usage values of one run and hands them to the
// analytics logger component, but only through a logger made on a forward step with consent.
// Used on the main thread only.

#include <memory>
#include <optional>
#include <string>

#include "assistant/logging/om_logger.h"
#include "foundation/value.h"

namespace vt {

class VTLogController {
 public:
  VTLogController();
  // The process's instance, created on first use.
  static VTLogController& sharedController();

  // Makes a new logger from OmbraSetting() (the previous one is released) and passes it
  // isTrackingAllowed().
  void setupWithAppNameKey(const std::string& appNameKey, const void* fromController);
  // A copy of the recorded values completed with the logger defaults for missing keys.
  Dict OmbraSetting() const;
  // Stores the value when the recorded-value dictionary exists.
  void updateOmbraDictForKey(const std::string& key, Value value);
  // Hands the dictionary to the current logger as one event; nothing for none or no logger.
  void sendOmbraEventWithDictionary(const std::optional<Dict>& dictionary);
  void forceUploadOmbra();
  // Without consent: the analytics component discards what it kept (a logger is made for it).
  void discardWithoutConsent();

  bool isTrackingAllowed() const { return isTrackingAllowed_; }
  void setIsTrackingAllowed(bool allowed) { isTrackingAllowed_ = allowed; }
  bool isOmbraBaseURLDeployment() const { return isOmbraBaseURLDeployment_; }
  void setIsOmbraBaseURLDeployment(bool deployment) { isOmbraBaseURLDeployment_ = deployment; }
  const std::optional<Dict>& OmbraSettingDictionary() const { return OmbraSettingDictionary_; }
  void setOmbraSettingDictionary(std::optional<Dict> dictionary) {
    OmbraSettingDictionary_ = std::move(dictionary);
  }
  const std::string& appNameKey() const { return appNameKey_; }
  // The screen that was being left when the current logger was made.
  const void* vtView() const { return vtView_; }
  OmLogger* omLogger() const { return omLogger_.get(); }

  // The assistant's URL settings, where the analytics base addresses are read.
  void setUrlSettings(Dict urlSettings) { urlSettings_ = std::move(urlSettings); }
  void setLoggerFactory(OmLoggerFactory factory) { loggerFactory_ = std::move(factory); }

 private:
  bool isTrackingAllowed_ = false;
  bool isOmbraBaseURLDeployment_ = false;
  std::optional<Dict> OmbraSettingDictionary_;
  std::string appNameKey_;
  const void* vtView_ = nullptr;
  std::unique_ptr<OmLogger> omLogger_;
  Dict urlSettings_;
  OmLoggerFactory loggerFactory_;
};

}  // namespace vt
