/*
 * Implements the string-keyed dictionary and the number conversions of its values. The typed
 * look-ups go through find and then the value's own accessor, so an absent key and a value of an
 * unsuitable type end alike: in the fallback, a null pointer or an empty list. Integers, reals and
 * booleans convert into one another; texts do not convert.
 */
#include "foundation/value.h"

namespace vt {

Dict::Dict(std::initializer_list<std::pair<const std::string, Value>> entries)
    : entries_(entries.begin(), entries.end()) {}

// The pointer stays valid while other keys are added or erased, since map nodes do not move;
// erasing this key ends it.
const Value* Dict::find(std::string_view key) const {
  // The map's transparent comparison lets a string_view be looked up without building a string.
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

Value* Dict::find(std::string_view key) {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

void Dict::set(std::string key, Value value) { entries_.insert_or_assign(std::move(key), std::move(value)); }

bool Dict::add(std::string key, Value value) {
  // try_emplace leaves an existing value untouched and reports false, where set would replace it.
  return entries_.try_emplace(std::move(key), std::move(value)).second;
}

bool Dict::erase(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

std::string Dict::text(std::string_view key, std::string fallback) const {
  const Value* v = find(key);
  // An empty text stored under key is returned as it is; it does not bring in the fallback.
  return v && v->asText() ? *v->asText() : fallback;
}

std::int64_t Dict::integer(std::string_view key, std::int64_t fallback) const {
  const Value* v = find(key);
  return v ? v->asInteger().value_or(fallback) : fallback;
}

bool Dict::boolean(std::string_view key, bool fallback) const {
  const Value* v = find(key);
  return v ? v->asBoolean().value_or(fallback) : fallback;
}

const Dict* Dict::dict(std::string_view key) const {
  const Value* v = find(key);
  return v ? v->asDict() : nullptr;
}

const Array* Dict::array(std::string_view key) const {
  const Value* v = find(key);
  return v ? v->asArray() : nullptr;
}

std::vector<std::string> Dict::texts(std::string_view key) const {
  std::vector<std::string> out;
  if (const Array* list = array(key)) {
    for (const Value& v : *list)
      if (const std::string* s = v.asText()) out.push_back(*s);
  }
  return out;
}

const Data* Dict::data(std::string_view key) const {
  const Value* v = find(key);
  return v ? v->asData() : nullptr;
}

std::vector<std::string> Dict::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  // The map is ordered, so the keys come out sorted, not in the order they were added.
  for (const auto& [k, v] : entries_) out.push_back(k);
  return out;
}

bool Dict::operator==(const Dict& other) const { return entries_ == other.entries_; }

std::optional<std::int64_t> Value::asInteger() const {
  if (auto* i = std::get_if<std::int64_t>(&v_)) return *i;
  if (auto* d = std::get_if<double>(&v_)) return static_cast<std::int64_t>(*d);
  if (auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
  return std::nullopt;
}

std::optional<double> Value::asReal() const {
  if (auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
  if (auto* d = std::get_if<double>(&v_)) return *d;
  if (auto* b = std::get_if<bool>(&v_)) return *b ? 1.0 : 0.0;
  return std::nullopt;
}

std::optional<bool> Value::asBoolean() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  if (auto* i = std::get_if<std::int64_t>(&v_)) return *i != 0;
  // Any non-zero real is true, so 0.5 is true here although asInteger gives 0 for it.
  if (auto* d = std::get_if<double>(&v_)) return *d != 0.0;
  return std::nullopt;
}

}  // namespace vt
