#pragma once
// How a request or reply of the simulator's wire (sim_requests.h) becomes the dictionary of a
// frame and back. A message is a plain struct that lists its fields once, each with its key:
//
//   struct Reply {
//     std::string description;
//     static constexpr auto fields() { return std::tuple{field("Description",
//     &Reply::description)}; }
//   };
//
// Field types: integers, enums, bool, std::string, Data, Dict, other messages, std::vector of any
// of these, and std::optional of any of these (absent from the dictionary when empty). Decoding
// is lenient as the frames' readers always were: a missing key or a value of another type leaves
// the member at its default.

#include <concepts>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "foundation/value.h"

namespace vt::platform::simulator::wire {

template <class T, class M>
struct Field {
  const char* key;
  M T::*member;
};

template <class T, class M>
constexpr Field<T, M> field(const char* key, M T::*member) {
  return {key, member};
}

// A message with no fields.
struct Empty {
  static constexpr auto fields() { return std::tuple<>(); }
};

template <class T>
concept Message = requires {
  T::fields();
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <Message T>
Dict encode(const T& message);
template <Message T>
T decode(const Dict& dict);

template <class T>
Value toValue(const T& v) {
  if constexpr (std::is_enum_v<T>) {
    return Value(static_cast<std::int64_t>(v));
  } else if constexpr (Message<T>) {
    return Value(encode(v));
  } else if constexpr (IsVector<T>::value && !std::same_as<T, Data>) {
    Array list;
    for (const auto& item : v) list.push_back(toValue(item));
    return Value(std::move(list));
  } else {
    return Value(v);
  }
}

template <class T>
bool fromValue(const Value& v, T& out) {
  if constexpr (std::same_as<T, bool>) {
    std::optional<bool> b = v.asBoolean();
    if (b) out = *b;
    return b.has_value();
  } else if constexpr (std::integral<T> || std::is_enum_v<T>) {
    std::optional<std::int64_t> n = v.asInteger();
    if (n) out = static_cast<T>(*n);
    return n.has_value();
  } else if constexpr (std::same_as<T, std::string>) {
    // The XML form carries text that XML cannot hold as data.
    if (const std::string* s = v.asText()) out = *s;
    if (const Data* d = v.asData()) out.assign(d->begin(), d->end());
    return v.isText() || v.isData();
  } else if constexpr (std::same_as<T, Data>) {
    if (const Data* d = v.asData()) out = *d;
    return v.isData();
  } else if constexpr (std::same_as<T, Dict>) {
    if (const Dict* d = v.asDict()) out = *d;
    return v.isDict();
  } else if constexpr (Message<T>) {
    if (const Dict* d = v.asDict()) out = decode<T>(*d);
    return v.isDict();
  } else {
    static_assert(IsVector<T>::value, "no wire form for this field type");
    const Array* list = v.asArray();
    if (!list) return false;
    out.clear();
    for (const Value& item : *list) {
      typename T::value_type element{};
      if (fromValue(item, element)) out.push_back(std::move(element));
    }
    return true;
  }
}

template <class M>
void put(Dict& dict, const char* key, const M& member) {
  if constexpr (IsOptional<M>::value) {
    if (member) dict.set(key, toValue(*member));
  } else {
    dict.set(key, toValue(member));
  }
}

template <class M>
void take(const Dict& dict, const char* key, M& member) {
  const Value* v = dict.find(key);
  if (!v) return;
  if constexpr (IsOptional<M>::value) {
    typename M::value_type inner{};
    if (fromValue(*v, inner)) member = std::move(inner);
  } else {
    fromValue(*v, member);
  }
}

template <Message T>
Dict encode(const T& message) {
  Dict dict;
  std::apply([&](const auto&... f) { (put(dict, f.key, message.*(f.member)), ...); }, T::fields());
  return dict;
}

template <Message T>
T decode(const Dict& dict) {
  T message{};
  std::apply([&](const auto&... f) { (take(dict, f.key, message.*(f.member)), ...); }, T::fields());
  return message;
}

}  // namespace vt::platform::simulator::wire
