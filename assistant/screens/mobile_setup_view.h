#pragma once
// The mobile-application screen of the separate mobile-setup window. Placeholder until the
// completion screens land.

#include "assistant/screens/screen.h"

namespace vt {

class MobileSetupView : public Screen {
 public:
  MobileSetupView();
};

}  // namespace vt
