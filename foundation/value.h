#pragma once
// The value type of every string-keyed dictionary in the suite: device records, catalogs,
// SNMP results, firmware documents, Wi-Fi information. An absent key and an empty value are
// different things: Dict::find returns nullptr only for an absent key.

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vt {

class Value;
using Data = std::vector<std::uint8_t>;
using Array = std::vector<Value>;

class Dict {
 public:
  using Map = std::map<std::string, Value, std::less<>>;

  Dict() = default;
  Dict(std::initializer_list<std::pair<const std::string, Value>> entries);

  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  void set(std::string key, Value value);
  // Adds only when the key is absent; returns whether it was added.
  bool add(std::string key, Value value);
  bool erase(std::string_view key);

  // Typed look-ups: a missing key or a value of another type gives the fallback.
  std::string text(std::string_view key, std::string fallback = {}) const;
  std::int64_t integer(std::string_view key, std::int64_t fallback = 0) const;
  bool boolean(std::string_view key, bool fallback = false) const;
  const Dict* dict(std::string_view key) const;
  const Array* array(std::string_view key) const;
  // The texts of the list under key, other values left out; none when there is no list.
  std::vector<std::string> texts(std::string_view key) const;
  const Data* data(std::string_view key) const;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  Map::const_iterator begin() const { return entries_.begin(); }
  Map::const_iterator end() const { return entries_.end(); }
  std::vector<std::string> keys() const;

  bool operator==(const Dict& other) const;

 private:
  Map entries_;
};

class Value {
 public:
  enum class Type { Text, Integer, Real, Boolean, Data, Array, Dict };

  Value() : v_(std::string()) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  Value(T i) : v_(static_cast<std::int64_t>(i)) {}
  Value(double d) : v_(d) {}
  Value(bool b) : v_(b) {}
  Value(Data d) : v_(std::move(d)) {}
  Value(Array a) : v_(std::move(a)) {}
  Value(Dict d) : v_(std::move(d)) {}

  Type type() const { return static_cast<Type>(v_.index()); }
  bool isText() const { return type() == Type::Text; }
  bool isInteger() const { return type() == Type::Integer; }
  bool isReal() const { return type() == Type::Real; }
  bool isNumber() const { return isInteger() || isReal() || isBoolean(); }
  bool isBoolean() const { return type() == Type::Boolean; }
  bool isData() const { return type() == Type::Data; }
  bool isArray() const { return type() == Type::Array; }
  bool isDict() const { return type() == Type::Dict; }

  // Accessors return nullptr when the value has another type.
  const std::string* asText() const { return std::get_if<std::string>(&v_); }
  const Data* asData() const { return std::get_if<Data>(&v_); }
  const Array* asArray() const { return std::get_if<Array>(&v_); }
  const Dict* asDict() const { return std::get_if<Dict>(&v_); }
  Array* asArray() { return std::get_if<Array>(&v_); }
  Dict* asDict() { return std::get_if<Dict>(&v_); }
  // Numbers (integer, real or boolean) as integer or as boolean; others are absent.
  std::optional<std::int64_t> asInteger() const;
  std::optional<double> asReal() const;
  std::optional<bool> asBoolean() const;

  bool operator==(const Value& other) const { return v_ == other.v_; }

 private:
  std::variant<std::string, std::int64_t, double, bool, Data, Array, Dict> v_;
};

}  // namespace vt
