/*
 * Keeps the usage values of a run in an optional dictionary and builds each logger's configuration
 * from a copy of it. Events and uploads have no effect until setupWithAppNameKey has made a
 * logger.
 */
#include "assistant/logging/log_controller.h"

namespace vt {

VTLogController::VTLogController() : loggerFactory_(&OmLogger::initWithConfiguration) {}

VTLogController& VTLogController::sharedController() {
  static VTLogController controller;
  return controller;
}

void VTLogController::setupWithAppNameKey(const std::string& appNameKey,
                                          const void* fromController) {
  appNameKey_ = appNameKey;
  vtView_ = fromController;
  // The new logger exists before the assignment releases the old one.
  omLogger_ = loggerFactory_(OmbraSetting());
  omLogger_->setPermission(isTrackingAllowed_);
}

Dict VTLogController::OmbraSetting() const {
  Dict setting = OmbraSettingDictionary_.value_or(Dict{});
  // add leaves a present key alone: a recorded rotateLines of 7 stays 7.
  setting.add("rotateLines", 50);
  setting.add("remainHours", 72);
  const char* baseKey =
      isOmbraBaseURLDeployment_ ? "kOMBaseURLDeployPath" : "kOMBaseURLDevelopmentPath";
  if (const Value* base = urlSettings_.find(baseKey)) setting.add("vtanalytics.baseUrl", *base);
  return setting;
}

void VTLogController::updateOmbraDictForKey(const std::string& key, Value value) {
  if (OmbraSettingDictionary_) OmbraSettingDictionary_->set(key, std::move(value));
}

void VTLogController::sendOmbraEventWithDictionary(const std::optional<Dict>& dictionary) {
  if (dictionary && omLogger_) omLogger_->writeLog(*dictionary);
}

void VTLogController::discardWithoutConsent() {
  if (isTrackingAllowed_) return;
  // This logger is destroyed when the statement ends; omLogger_ is not touched.
  loggerFactory_(OmbraSetting())->setPermission(false);
}

void VTLogController::forceUploadOmbra() {
  if (omLogger_) omLogger_->forceUpload();
}

}  // namespace vt
