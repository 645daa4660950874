#pragma once
// The shape check every property list passes before libplist builds it: libplist builds and
// frees its trees by recursion, so a document nested deeper than the limit (or, in the binary
// form, one whose shared references unfold into more nodes than the limit) is refused unread.

#include <cstddef>
#include <string_view>

namespace vt {

struct PlistShapeLimits {
  // Arrays and dictionaries on the way from the root to the deepest value.
  std::size_t maxNesting;
  // Values of the tree libplist builds (a binary object referenced twice is built twice).
  std::size_t maxNodes;
};

// True when bytes (binary when they begin with "bplist", XML otherwise) stay within the
// limits; false also for a binary list whose structure cannot be followed (a reference out of
// range, a cycle) or an XML text whose elements do not nest.
bool plistShapeWithinLimits(std::string_view bytes, const PlistShapeLimits& limits);

}  // namespace vt
