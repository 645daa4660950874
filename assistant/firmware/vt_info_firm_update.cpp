/*
 * Turns a nested firmware document into flat rows that can be read by index. setInfo stores a
 * copy, finds out whether it is a request or a response, then builds the model list from it and
 * the rows from that list, so the order of these steps matters. The accessors read these stored
 * results and go through a few static helpers that turn a missing value, a wrong kind or a bad
 * index into null, none or the empty text. A caller can therefore chain lookups without checking
 * each level.
 */
#include "assistant/firmware/vt_info_firm_update.h"

#include "assistant/firmware/vt_device_firm_info_getter.h"

namespace vt {
namespace {

constexpr char kName[] = "Name";
constexpr char kDescription[] = "Description";

// A value as a list: an array as it is, a dictionary as a list of one, anything else none.
std::optional<Array> asList(const Value* value) {
  // The list is a copy, so it stays usable independently of the document it came from.
  if (!value) return std::nullopt;
  if (const Array* array = value->asArray()) return *array;
  if (value->isDict()) return Array{*value};
  return std::nullopt;
}

}  // namespace

// Pointers handed out earlier by modelInfoAtIndex or expandedInfoAtIndex must not be used after
// this call, since both lists are rebuilt.
void VTInfoFirmUpdate::setInfo(const std::optional<Value>& info) {
  mDictInfoFirmUpdate.reset();
  if (info && info->isDict()) {
    mDictInfoFirmUpdate = *info->asDict();
    // The key found here names the root under which the models are looked up. The first match ends
    // the search, so a document holding both keys is read under just one of them.
    for (const auto& [key, value] : *mDictInfoFirmUpdate) {
      if (key == kFirmRequestInfo || key == kFirmResponseInfo) {
        mType = key;
        break;
      }
    }
  }
  // The model list must come first, because the rows are made by walking it. Both also run without
  // a document, which is what empties them.
  expandModelInfo();
  expandDictInfoFirmUpdate();
}

// A single model may come as a dictionary and several as an array; both become an array, so the
// rest of the class needs no special case. Text or a missing entry leaves the list unset, which
// counts as 0 models.
void VTInfoFirmUpdate::expandModelInfo() {
  mArrayModelInfo.reset();
  if (!mDictInfoFirmUpdate || !mType) return;
  const Dict* document = mDictInfoFirmUpdate->dict(*mType);
  if (!document) return;
  const Value* models = document->find(kFirmModelInfo);
  if (models && models->isArray()) {
    mArrayModelInfo = *models->asArray();
  } else if (models && models->isDict()) {
    mArrayModelInfo = Array{*models};
  }
}

// Rows keep the order of the models and, within a model, of its parts. A model with two parts
// followed by one with none gives three rows.
void VTInfoFirmUpdate::expandDictInfoFirmUpdate() {
  mArrayExpandedInfoFirmUpdate.clear();
  for (std::int32_t m = 0; m < modelInfoCount(); ++m) {
    const Value* model = modelInfoAtIndex(m);
    // Writes the model's name and description into a row. It runs after the part's own entries
    // were copied, so the model's value replaces a part's "Name"; if the model has no such entry,
    // setValue does nothing and the part's stays.
    auto modelEntry = [&](Dict& row) {
      for (const char* key : {kName, kDescription}) {
        std::string name = key;
        setValue(valueforKey(name, model), &name, &row);
      }
    };
    std::optional<Array> firmInfo = firmInfoInModel(m);
    // Keeps a model visible when its part list is missing or empty, with a row that has no "Id" or
    // version.
    if (!firmInfo || firmInfo->empty()) {
      Dict row;
      modelEntry(row);
      mArrayExpandedInfoFirmUpdate.push_back(std::move(row));
      continue;
    }
    for (const Value& firm : *firmInfo) {
      // A part that is not a dictionary still gets its row, holding just the model's entries.
      Dict row = firm.isDict() ? *firm.asDict() : Dict();
      modelEntry(row);
      mArrayExpandedInfoFirmUpdate.push_back(std::move(row));
    }
  }
}

std::int32_t VTInfoFirmUpdate::modelInfoCount() const {
  return countOf(mArrayModelInfo ? &*mArrayModelInfo : nullptr);
}

// Points into the stored list, so the result lives no longer than that list; null for an index
// outside it.
const Value* VTInfoFirmUpdate::modelInfoAtIndex(std::int32_t index) const {
  return objectAtIndex(index, mArrayModelInfo ? &*mArrayModelInfo : nullptr);
}

const Value* VTInfoFirmUpdate::valueOfModelInfoAtIndex(std::int32_t index,
                                                       const std::string& key) const {
  return valueforKey(key, modelInfoAtIndex(index));
}

std::optional<Array> VTInfoFirmUpdate::firmInfoInModel(std::int32_t model) const {
  return asList(valueOfModelInfoAtIndex(model, kFirmFirmInfo));
}

std::int32_t VTInfoFirmUpdate::firmInfoCountInModel(std::int32_t model) const {
  std::optional<Array> list = firmInfoInModel(model);
  return countOf(list ? &*list : nullptr);
}

// Returns a copy because the part list is itself a local copy, and a pointer into it would dangle
// after the return.
std::optional<Value> VTInfoFirmUpdate::firmInfoAtIndex(std::int32_t index,
                                                       std::int32_t inModel) const {
  std::optional<Array> list = firmInfoInModel(inModel);
  const Value* item = objectAtIndex(index, list ? &*list : nullptr);
  return item ? std::optional<Value>(*item) : std::nullopt;
}

// The value is copied for the same reason: it is found inside the local item.
std::optional<Value> VTInfoFirmUpdate::valueOfFirmInfoAtIndex(std::int32_t index,
                                                              std::int32_t inModel,
                                                              const std::string& key) const {
  std::optional<Value> item = firmInfoAtIndex(index, inModel);
  const Value* value = valueforKey(key, item ? &*item : nullptr);
  return value ? std::optional<Value>(*value) : std::nullopt;
}

std::int32_t VTInfoFirmUpdate::expandedInfoCount() const {
  return countOf(&mArrayExpandedInfoFirmUpdate);
}

const Value* VTInfoFirmUpdate::expandedInfoAtIndex(std::int32_t index) const {
  return objectAtIndex(index, &mArrayExpandedInfoFirmUpdate);
}

const Value* VTInfoFirmUpdate::valueOfExpandedInfoAtIndex(std::int32_t index,
                                                          const std::string& key) const {
  return valueforKey(key, expandedInfoAtIndex(index));
}

// Missing row, missing key and a value that is not text all give the same empty text, so callers
// cannot tell them apart.
std::string VTInfoFirmUpdate::textOfRow(std::int32_t index, const std::string& key) const {
  const Value* value = valueOfExpandedInfoAtIndex(index, key);
  const std::string* text = value ? value->asText() : nullptr;
  return text ? *text : std::string();
}

std::string VTInfoFirmUpdate::printerNameInExpandedInfoAtIndex(std::int32_t index) const {
  return textOfRow(index, kName);
}

std::string VTInfoFirmUpdate::firmIDInExpandedInfoAtIndex(std::int32_t index) const {
  return textOfRow(index, kFirmId);
}

std::string VTInfoFirmUpdate::newerVersionInExpandedInfoAtIndex(std::int32_t index) const {
  return textOfRow(index, "DisplayVersion");
}

std::string VTInfoFirmUpdate::descriptionInExpandedInfoAtIndex(std::int32_t index) const {
  return textOfRow(index, kDescription);
}

std::string VTInfoFirmUpdate::firmUpdateToolJumpPathInExpandedInfoAtIndex(
    std::int32_t index) const {
  // An empty "FirmupdateTool" element reads as text: no address either.
  const Value* jump = valueforKey("Jump", valueOfExpandedInfoAtIndex(index, "FirmupdateTool"));
  const std::string* text = jump ? jump->asText() : nullptr;
  return text ? *text : std::string();
}

void VTInfoFirmUpdate::setValue(const Value* value, const std::string* key, Dict* toDict) {
  if (value && key && toDict) toDict->set(*key, *value);
}

std::int32_t VTInfoFirmUpdate::countOf(const Array* array) {
  return array ? static_cast<std::int32_t>(array->size()) : 0;
}

const Value* VTInfoFirmUpdate::objectAtIndex(std::int32_t index, const Array* ofArray) {
  // The negative check must precede the cast below, where -1 would turn into a huge unsigned
  // index.
  if (!ofArray || index < 0 || index >= countOf(ofArray)) return nullptr;
  return &(*ofArray)[static_cast<std::size_t>(index)];
}

// The result points into the given dictionary and is valid only as long as that is unchanged.
const Value* VTInfoFirmUpdate::valueforKey(const std::string& key, const Value* ofDictionary) {
  const Dict* dict = ofDictionary ? ofDictionary->asDict() : nullptr;
  return dict ? dict->find(key) : nullptr;
}

}  // namespace vt
