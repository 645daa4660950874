#pragma once
// The wizard's eleven screens, in the order the window creates them: "TAVO101", "TAVO202",
// "TAVO301" to "TAVO306", "TAVO401" to "TAVO403".

#include <memory>
#include <vector>

#include "usbwizard/window/tavo_subview.h"

namespace vt {

std::vector<std::unique_ptr<TAVOSubview>> TAVOMakeSubviews(TAVOWindowAccess& window);

}  // namespace vt
