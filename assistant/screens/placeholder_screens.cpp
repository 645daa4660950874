// Constructors of the screens that stand as placeholders until their own work lands; each moves
// to its screen's own file then.

#include "assistant/screens/firm_update_view.h"
#include "assistant/screens/screen_names.h"

namespace vt {

FirmUpdateView::FirmUpdateView() : Screen(kFirmUpdateView) {}

}  // namespace vt
