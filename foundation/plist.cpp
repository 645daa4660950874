/*
 * Converts between libplist's node trees and Value. A file passes readChecked, its bytes pass
 * buildChecked, and only then does fromNode copy the tree into a Value, so its recursion runs on
 * bounded input. Writing goes the other way: toNode builds a tree, libplist prints it as XML and
 * writeFileAtomically stores it. A PlistPtr owns each tree by its root; the nodes inside are
 * borrowed and must not be freed or used after it.
 */
#include "foundation/plist.h"

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/utf8.h"

namespace vt {
namespace {

// plist_free releases a node with everything below it, so only roots go into a PlistPtr. plist_t
// is a void pointer, hence the unique_ptr of void.
struct PlistDeleter {
  void operator()(plist_t p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Calls f(key, item) for each item of a dictionary node, in the node's order.
template <typename F>
void forEachDictItem(plist_t node, F f) {
  plist_dict_iter it = nullptr;
  plist_dict_new_iter(node, &it);
  while (it) {
    char* key = nullptr;
    plist_t item = nullptr;
    plist_dict_next_item(node, it, &key, &item);
    // A null key is libplist's mark for the end of the dictionary.
    if (!key) break;
    f(key, item);
    // The key is a copy made for the caller, while the item still belongs to the dictionary.
    std::free(key);
  }
  std::free(it);
}

std::optional<Value> fromNode(plist_t node, int depth) {
  // The root has depth 0, so a value inside 64 nested containers has depth 64 and is just allowed.
  // A null node, which buildChecked gives for refused bytes, ends here as no value.
  if (!node || depth > static_cast<int>(kPlistShapeLimits.maxNesting)) return std::nullopt;
  switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
      uint64_t len = 0;
      const char* s = plist_get_string_ptr(node, &len);
      return Value(std::string(s ? s : "", s ? len : 0));
    }
    case PLIST_UINT: {
      uint64_t u = 0;
      plist_get_uint_val(node, &u);
      // Wraps on purpose of the round trip: toNode stores -5 as 18446744073709551611, and this
      // cast makes it -5 again.
      return Value(static_cast<std::int64_t>(u));
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      return Value(d);
    }
    case PLIST_BOOLEAN: {
      uint8_t b = 0;
      plist_get_bool_val(node, &b);
      return Value(b != 0);
    }
    case PLIST_DATA: {
      uint64_t len = 0;
      const char* p = plist_get_data_ptr(node, &len);
      return Value(Data(p, p + len));
    }
    case PLIST_DATE: {
      int32_t sec = 0, usec = 0;
      plist_get_date_val(node, &sec, &usec);
      // A date becomes a plain real, 10 s and 500000 us giving 10.5; toNode would write it back as
      // a real, not as a date.
      return Value(static_cast<double>(sec) + usec / 1e6);
    }
    case PLIST_ARRAY: {
      Array out;
      uint32_t n = plist_array_get_size(node);
      for (uint32_t i = 0; i < n; ++i) {
        // An item of a kind the switch does not handle is left out, so the items after it move up
        // one place.
        if (auto v = fromNode(plist_array_get_item(node, i), depth + 1)) out.push_back(std::move(*v));
      }
      return Value(std::move(out));
    }
    case PLIST_DICT: {
      Dict out;
      forEachDictItem(node, [&](const char* key, plist_t item) {
        if (auto v = fromNode(item, depth + 1)) out.set(key, std::move(*v));
      });
      return Value(std::move(out));
    }
    default:
      return std::nullopt;
  }
}

plist_t toNode(const Value& value) {
  switch (value.type()) {
    case Value::Type::Text: {
      // Text an XML document cannot carry (a control character, a NUL, bytes that are no
      // UTF-8) is written as data, which keeps every byte.
      const std::string& text = *value.asText();
      if (!isXmlText(text)) return plist_new_data(text.data(), text.size());
      // Takes a C string and would stop at a NUL; the check above has already sent such text to
      // data.
      return plist_new_string(text.c_str());
    }
    case Value::Type::Integer:
      return plist_new_uint(static_cast<uint64_t>(*value.asInteger()));
    case Value::Type::Real:
      return plist_new_real(*value.asReal());
    case Value::Type::Boolean:
      return plist_new_bool(*value.asBoolean());
    case Value::Type::Data: {
      const Data& d = *value.asData();
      return plist_new_data(reinterpret_cast<const char*>(d.data()), d.size());
    }
    case Value::Type::Array: {
      plist_t a = plist_new_array();
      // The array takes over each appended node, as the dictionary below does, so freeing the root
      // frees them all.
      for (const Value& v : *value.asArray()) plist_array_append_item(a, toNode(v));
      return a;
    }
    case Value::Type::Dict: {
      plist_t d = plist_new_dict();
      for (const auto& [k, v] : *value.asDict()) plist_dict_set_item(d, xmlCharactersOnly(k).c_str(), toNode(v));
      return d;
    }
  }
  // Reached only by a type outside the switch; containers then still get a node to hold.
  return plist_new_string("");
}

// The tree libplist builds of bytes that pass the size and shape checks; none (and a log line)
// otherwise.
PlistPtr buildChecked(std::string_view bytes) {
  // Empty input is refused without a log line.
  if (bytes.empty()) return nullptr;
  if (bytes.size() > kPlistMaxBytes) {
    logFormat("! Property list of %zu bytes refused", bytes.size());
    return nullptr;
  }
  if (!plistShapeWithinLimits(bytes, kPlistShapeLimits)) {
    logLine("! Property list refused: nested too deep, too many values or malformed");
    return nullptr;
  }
  plist_t root = nullptr;
  // The size check above keeps this narrowing exact, as 8 MiB fits in 32 bits. The result code is
  // not needed: root stays null when nothing was built.
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  return PlistPtr(root);
}

// The bytes of a regular file of at most kPlistMaxBytes; none (and a log line when something is
// there) otherwise.
std::optional<std::string> readChecked(const std::string& path) {
  auto bytes = readRegularFile(path, kPlistMaxBytes);
  // A missing file and a refused one both come back empty; only the second is worth a line.
  if (!bytes && fileExists(path)) {
    logFormat("! Property list not read: %s is no regular file of at most %zu bytes", path.c_str(),
              kPlistMaxBytes);
  }
  return bytes;
}

}  // namespace

std::optional<Value> parsePlist(std::string_view bytes) {
  PlistPtr root = buildChecked(bytes);
  return fromNode(root.get(), 0);
}

std::optional<Value> readPlist(const std::string& path) {
  auto bytes = readChecked(path);
  if (!bytes) return std::nullopt;
  return parsePlist(*bytes);
}

Dict readPlistDict(const std::string& path) {
  auto v = readPlist(path);
  if (v && v->asDict()) return std::move(*v->asDict());
  return {};
}

std::vector<std::string> readPlistDictKeysInFileOrder(const std::string& path, std::string_view key) {
  std::vector<std::string> keys;
  auto bytes = readChecked(path);
  if (!bytes) return keys;
  PlistPtr owner = buildChecked(*bytes);
  plist_t root = owner.get();
  if (!root || plist_get_node_type(root) != PLIST_DICT) return keys;
  // Borrowed from owner, which must live until the keys are copied. The node tree is walked
  // directly because a Value would have lost the file's order.
  plist_t node = plist_dict_get_item(root, std::string(key).c_str());
  if (!node || plist_get_node_type(node) != PLIST_DICT) return keys;
  forEachDictItem(node, [&](const char* k, plist_t) { keys.emplace_back(k); });
  return keys;
}

std::string toXmlPlist(const Value& value) {
  PlistPtr node(toNode(value));
  char* xml = nullptr;
  uint32_t len = 0;
  plist_to_xml(node.get(), &xml, &len);
  // Copied before libplist's buffer is freed; no buffer gives an empty string.
  std::string out(xml ? xml : "", xml ? len : 0);
  plist_to_xml_free(xml);
  return out;
}

bool writePlistAtomically(const std::string& path, const Value& value, mode_t mode) {
  return writeFileAtomically(path, toXmlPlist(value), mode);
}

}  // namespace vt
