#pragma once
// VTInfoFirmUpdate holds one firmware information document, a request ("RequestInfo") or a
// server response ("ResponseInfo"), and presents it as rows: one per "FirmInfo" of each model
// (all its entries plus the model's "Name" and "Description"), one row of only "Name" and
// "Description" for a model without "FirmInfo".

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/value.h"

namespace vt {

class VTInfoFirmUpdate {
 public:
  VTInfoFirmUpdate() = default;

  // Replaces the document (a copy) and rebuilds the lists; anything but a dictionary leaves the
  // object without document, model list and rows.
  void setInfo(const std::optional<Value>& info);
  const std::optional<Dict>& infoFirmUpdate() const { return mDictInfoFirmUpdate; }
  const std::optional<std::string>& type() const { return mType; }

  const std::optional<Array>& modelInfo() const { return mArrayModelInfo; }
  std::int32_t modelInfoCount() const;
  const Value* modelInfoAtIndex(std::int32_t index) const;
  const Value* valueOfModelInfoAtIndex(std::int32_t index, const std::string& key) const;

  // A model's "FirmInfo" as a list (a single dictionary is a list of one; else none).
  std::optional<Array> firmInfoInModel(std::int32_t model) const;
  std::int32_t firmInfoCountInModel(std::int32_t model) const;
  std::optional<Value> firmInfoAtIndex(std::int32_t index, std::int32_t inModel) const;
  std::optional<Value> valueOfFirmInfoAtIndex(std::int32_t index, std::int32_t inModel,
                                              const std::string& key) const;

  const Array& expandedInfo() const { return mArrayExpandedInfoFirmUpdate; }
  std::int32_t expandedInfoCount() const;
  const Value* expandedInfoAtIndex(std::int32_t index) const;
  const Value* valueOfExpandedInfoAtIndex(std::int32_t index, const std::string& key) const;

  // The row's "Name", "Id", "DisplayVersion", "Description"; the empty text when missing.
  std::string printerNameInExpandedInfoAtIndex(std::int32_t index) const;
  std::string firmIDInExpandedInfoAtIndex(std::int32_t index) const;
  std::string newerVersionInExpandedInfoAtIndex(std::int32_t index) const;
  std::string descriptionInExpandedInfoAtIndex(std::int32_t index) const;
  // The row's "FirmupdateTool" "Jump": the download address of the update tool, or the empty text.
  std::string firmUpdateToolJumpPathInExpandedInfoAtIndex(std::int32_t index) const;

  // Stores the value only when value, key and dictionary are all present.
  static void setValue(const Value* value, const std::string* key, Dict* toDict);
  static std::int32_t countOf(const Array* array);
  static const Value* objectAtIndex(std::int32_t index, const Array* ofArray);
  static const Value* valueforKey(const std::string& key, const Value* ofDictionary);

 private:
  void expandModelInfo();
  void expandDictInfoFirmUpdate();
  std::string textOfRow(std::int32_t index, const std::string& key) const;

  std::optional<Dict> mDictInfoFirmUpdate;
  std::optional<std::string> mType;
  std::optional<Array> mArrayModelInfo;
  Array mArrayExpandedInfoFirmUpdate;
};

}  // namespace vt
