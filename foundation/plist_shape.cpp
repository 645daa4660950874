#include "foundation/plist_shape.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace vt {
namespace {

// XML: every element is counted; the root "plist" element and a leaf element sit around the
// arrays and dictionaries, hence two levels more than maxNesting. Comments, CDATA sections,
// processing instructions and declarations are skipped to their first end mark, as a parser
// skips them; closing tags must match, so nothing a parser would nest is counted out.
bool xmlWithinLimits(std::string_view s, const PlistShapeLimits& limits) {
  // NUL is no XML character, written or referred to (a key holding one makes libplist assert).
  if (s.find('\0') != std::string_view::npos) return false;
  for (std::size_t ref = s.find("&#"); ref != std::string_view::npos; ref = s.find("&#", ref + 2)) {
    std::size_t digits = ref + 2;
    bool hex = digits < s.size() && (s[digits] == 'x' || s[digits] == 'X');
    if (hex) ++digits;
    std::size_t end = s.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789", digits);
    std::string_view number = s.substr(digits, end == std::string_view::npos ? end : end - digits);
    if (!number.empty() && number.find_first_not_of('0') == std::string_view::npos) return false;
  }
  std::vector<std::string_view> open;
  std::size_t nodes = 0;
  auto skipTo = [&](std::size_t& i, std::string_view mark) {
    std::size_t end = s.find(mark, i);
    if (end == std::string_view::npos) return false;
    i = end + mark.size();
    return true;
  };
  for (std::size_t i = s.find('<'); i != std::string_view::npos; i = s.find('<', i)) {
    std::string_view rest = s.substr(i);
    bool skipped = true;
    if (rest.starts_with("<!--")) {
      skipped = (i += 4, skipTo(i, "-->"));
    } else if (rest.starts_with("<![CDATA[")) {
      skipped = (i += 9, skipTo(i, "]]>"));
    } else if (rest.starts_with("<?")) {
      skipped = (i += 2, skipTo(i, "?>"));
    } else if (rest.starts_with("<!")) {
      skipped = (i += 2, skipTo(i, ">"));
    } else {
      std::size_t end = s.find('>', i + 1);
      if (end == std::string_view::npos) return false;
      std::string_view tag = s.substr(i + 1, end - i - 1);
      i = end + 1;
      bool closing = tag.starts_with('/');
      bool empty = !closing && tag.ends_with('/');
      if (closing) tag.remove_prefix(1);
      std::string_view name = tag.substr(0, tag.find_first_of(" \t\r\n/"));
      if (closing) {
        if (open.empty() || open.back() != name) return false;
        open.pop_back();
        continue;
      }
      if (++nodes > limits.maxNodes) return false;
      if (empty) continue;
      open.push_back(name);
      if (open.size() > limits.maxNesting + 2) return false;
      continue;
    }
    if (!skipped) return false;
  }
  return true;
}

// Binary: the trailer's tables are followed from the root object without recursion; every
// container is an array, a set or a dictionary.
class BinaryShape {
 public:
  BinaryShape(std::string_view s, const PlistShapeLimits& limits) : s_(s), limits_(limits) {}

  bool withinLimits() {
    if (!readTrailer()) return false;
    height_.assign(objects_, 0);
    nodes_.assign(objects_, 0);
    state_.assign(objects_, kUnseen);
    struct Frame {
      std::uint64_t object;
      std::vector<std::uint64_t> children;
      std::size_t next = 0;
    };
    std::vector<Frame> stack;
    auto enter = [&](std::uint64_t object) {
      Frame frame{object, {}};
      if (!children(object, frame.children)) return false;
      state_[object] = kOpen;
      stack.push_back(std::move(frame));
      return stack.size() <= limits_.maxNesting + 1;
    };
    if (!enter(root_)) return false;
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.next < top.children.size()) {
        std::uint64_t child = top.children[top.next++];
        if (state_[child] == kOpen) return false;  // a cycle
        if (state_[child] == kUnseen && !enter(child)) return false;
        continue;
      }
      // Every child is done: the object's own height and unfolded size.
      std::uint64_t object = top.object;
      bool container = !top.children.empty() || isContainer(object);
      std::size_t height = 0;
      std::uint64_t nodes = 1;  // at most maxNodes + 1 below, stored as 32 bits
      for (std::uint64_t child : top.children) {
        height = std::max<std::size_t>(height, height_[child]);
        nodes += nodes_[child];
        if (nodes > limits_.maxNodes) return false;
      }
      height_[object] = static_cast<std::uint16_t>(height + (container ? 1 : 0));
      if (height_[object] > limits_.maxNesting) return false;
      nodes_[object] = static_cast<std::uint32_t>(nodes);
      state_[object] = kDone;
      stack.pop_back();
    }
    return true;
  }

 private:
  enum : std::uint8_t { kUnseen, kOpen, kDone };

  std::uint64_t readNumber(std::size_t at, std::size_t width) const {
    std::uint64_t n = 0;
    for (std::size_t k = 0; k < width; ++k) n = (n << 8) | static_cast<std::uint8_t>(s_[at + k]);
    return n;
  }

  bool readTrailer() {
    constexpr std::size_t kHeader = 8, kTrailer = 32;
    if (s_.size() < kHeader + kTrailer) return false;
    std::size_t t = s_.size() - kTrailer;
    offsetWidth_ = static_cast<std::uint8_t>(s_[t + 6]);
    refWidth_ = static_cast<std::uint8_t>(s_[t + 7]);
    objects_ = readNumber(t + 8, 8);
    root_ = readNumber(t + 16, 8);
    table_ = readNumber(t + 24, 8);
    if (offsetWidth_ < 1 || offsetWidth_ > 8 || refWidth_ < 1 || refWidth_ > 8) return false;
    if (table_ < kHeader || table_ > t || objects_ == 0 || root_ >= objects_) return false;
    return objects_ <= (t - table_) / offsetWidth_;
  }

  // The object's position, within the object area.
  bool offsetOf(std::uint64_t object, std::size_t& at) const {
    std::uint64_t offset =
        readNumber(static_cast<std::size_t>(table_ + object * offsetWidth_), offsetWidth_);
    if (offset < 8 || offset >= table_) return false;
    at = static_cast<std::size_t>(offset);
    return true;
  }

  bool isContainer(std::uint64_t object) const {
    std::size_t at = 0;
    if (!offsetOf(object, at)) return false;
    std::uint8_t kind = static_cast<std::uint8_t>(s_[at]) >> 4;
    return kind == 0xA || kind == 0xC || kind == 0xD;
  }

  // The count of an object's marker (the low four bits, or the integer that follows them when
  // they are all set) and where its content begins.
  bool countOf(std::size_t at, std::uint64_t& count, std::size_t& pos) const {
    count = static_cast<std::uint8_t>(s_[at]) & 0x0F;
    pos = at + 1;
    if (count != 0x0F) return true;
    if (pos >= table_) return false;
    std::uint8_t intMarker = static_cast<std::uint8_t>(s_[pos]);
    if ((intMarker >> 4) != 0x1 || (intMarker & 0x0F) > 3) return false;
    std::size_t width = std::size_t{1} << (intMarker & 0x0F);
    if (pos + 1 + width > table_) return false;
    count = readNumber(pos + 1, width);
    pos += 1 + width;
    return count <= table_;
  }

  // A dictionary key must be a text libplist can take as one: ASCII without NUL, or UTF-16 with
  // its surrogates paired and without NUL (libplist asserts on a key whose length and text
  // differ).
  bool isKey(std::uint64_t object) const {
    std::size_t at = 0, pos = 0;
    std::uint64_t count = 0;
    if (!offsetOf(object, at) || !countOf(at, count, pos)) return false;
    std::uint8_t kind = static_cast<std::uint8_t>(s_[at]) >> 4;
    if (kind == 0x5) {
      if (count > table_ - pos) return false;
      return s_.substr(pos, static_cast<std::size_t>(count)).find('\0') == std::string_view::npos;
    }
    if (kind != 0x6 || count > (table_ - pos) / 2) return false;
    for (std::uint64_t k = 0; k < count; ++k) {
      auto unit = static_cast<std::uint16_t>(readNumber(pos + 2 * static_cast<std::size_t>(k), 2));
      if (unit == 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) return false;
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (++k == count) return false;
        auto low = static_cast<std::uint16_t>(readNumber(pos + 2 * static_cast<std::size_t>(k), 2));
        if (low < 0xDC00 || low > 0xDFFF) return false;
      }
    }
    return true;
  }

  // The references an object holds (none for a value that is no container).
  bool children(std::uint64_t object, std::vector<std::uint64_t>& out) const {
    std::size_t at = 0;
    if (!offsetOf(object, at)) return false;
    std::uint8_t kind = static_cast<std::uint8_t>(s_[at]) >> 4;
    if (kind != 0xA && kind != 0xC && kind != 0xD) return true;
    std::uint64_t count = 0;
    std::size_t pos = 0;
    if (!countOf(at, count, pos)) return false;
    std::uint64_t refs = count * (kind == 0xD ? 2 : 1);
    if (refs > (table_ - pos) / refWidth_) return false;
    out.reserve(static_cast<std::size_t>(refs));
    for (std::uint64_t k = 0; k < refs; ++k) {
      std::uint64_t ref = readNumber(pos + static_cast<std::size_t>(k) * refWidth_, refWidth_);
      if (ref >= objects_) return false;
      if (kind == 0xD && k < count && !isKey(ref)) return false;
      out.push_back(ref);
    }
    return true;
  }

  std::string_view s_;
  PlistShapeLimits limits_;
  std::uint8_t offsetWidth_ = 0, refWidth_ = 0;
  std::uint64_t objects_ = 0, root_ = 0, table_ = 0;
  std::vector<std::uint16_t> height_;
  std::vector<std::uint32_t> nodes_;
  std::vector<std::uint8_t> state_;
};

}  // namespace

bool plistShapeWithinLimits(std::string_view bytes, const PlistShapeLimits& limits) {
  if (limits.maxNesting >= std::numeric_limits<std::uint16_t>::max() ||
      limits.maxNodes >= std::numeric_limits<std::uint32_t>::max())
    return false;
  if (bytes.starts_with("bplist")) return BinaryShape(bytes, limits).withinLimits();
  return xmlWithinLimits(bytes, limits);
}

}  // namespace vt
