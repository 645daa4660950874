/*
 * Turns one decoded binding into a dictionary value. Each function checks the tag first and leaves
 * the dictionary alone on a mismatch, then converts the octets or the integer field and stores the
 * result under the column's key.
 */
#include "devices/snmp/snmp_columns.h"

#include <string_view>

#include "foundation/dictionary_utility.h"
#include "foundation/utf8.h"

namespace vt {
namespace {

// The view borrows the binding's buffer. It is empty when there is no buffer, as after decoding an
// integer, and a length above the value area is cut to it.
std::string_view octetsOf(const VTSNMPVarBind& binding) {
  const VTSNMPOctetBuffer* view = binding.octets;
  if (!view || !view->data) return {};
  std::size_t n = view->length < kVTSNMPValueAreaSize ? view->length : kVTSNMPValueAreaSize;
  return {reinterpret_cast<const char*>(view->data), n};
}

const char* keyOf(const VtTableColumn& column) {
  return column.key ? column.key : "";
}

}  // namespace

int VTSNMPColumnString(Dict& result, const VtTableColumn& column, const VTSNMPVarBind& binding,
                       int) {
  if (binding.type != kVTSNMPTagOctetString) return 1;
  std::string_view text = octetsOf(binding);
  text = text.substr(0, text.find('\0'));
  // The UTF-8 check runs on the text already cut, so bytes after the first zero cannot spoil it.
  VTCFDictionaryUtilityAddString(result, keyOf(column),
                                 isValidUTF8(text) ? text : std::string_view());
  return 0;
}

int VTSNMPColumnInteger(Dict& result, const VtTableColumn& column, const VTSNMPVarBind& binding,
                        int) {
  if (binding.type != kVTSNMPTagInteger) return 1;
  // Dropping the upper half before the signed cast makes 0xFFFFFFFF come out as -1.
  auto number = static_cast<std::int32_t>(static_cast<std::uint32_t>(binding.integer));
  VTCFDictionaryUtilityAddNumber(result, keyOf(column), number);
  return 0;
}

int VTSNMPColumnData(Dict& result, const VtTableColumn& column, const VTSNMPVarBind& binding, int) {
  if (binding.type == kVTSNMPTagInteger) {
    // A decoded -1 is held zero-extended, so it gives four FF bytes and then four zeros.
    Data bytes(8);
    for (std::size_t k = 0; k < 8; ++k)
      bytes[k] = static_cast<std::uint8_t>(binding.integer >> (8 * k));
    VTCFDictionaryUtilityAddValue(result, keyOf(column), Value(std::move(bytes)));
    return 0;
  }
  if (binding.type != kVTSNMPTagOctetString) return 1;
  VTCFDictionaryUtilityAddDataFromString(result, keyOf(column), octetsOf(binding));
  return 0;
}

}  // namespace vt
