/*
 * Makes one object for each wizard screen and hands them over in a vector whose holder owns them
 * and destroys them through the base type. The screens go on calling the window they were given
 * long after this function has returned, so it must outlive them. Their own widget pointers start
 * as null and are filled in buildView, not here.
 */
#include "usbwizard/screens/views/screen_factory.h"

#include "usbwizard/screens/views/tavo101_subview.h"
#include "usbwizard/screens/views/tavo202_subview.h"
#include "usbwizard/screens/views/tavo301_subview.h"
#include "usbwizard/screens/views/tavo302_subview.h"
#include "usbwizard/screens/views/tavo303_subview.h"
#include "usbwizard/screens/views/tavo304_subview.h"
#include "usbwizard/screens/views/tavo305_subview.h"
#include "usbwizard/screens/views/tavo306_subview.h"
#include "usbwizard/screens/views/tavo401_subview.h"
#include "usbwizard/screens/views/tavo402_subview.h"
#include "usbwizard/screens/views/tavo403_subview.h"

namespace vt {

std::vector<std::unique_ptr<TAVOSubview>> TAVOMakeSubviews(TAVOWindowAccess& window) {
  std::vector<std::unique_ptr<TAVOSubview>> screens;
  // The position in the vector follows the order of these calls, so a new screen goes in at its
  // own place, not simply at the end.
  screens.push_back(std::make_unique<TAVO101Subview>(window));
  screens.push_back(std::make_unique<TAVO202Subview>(window));
  screens.push_back(std::make_unique<TAVO301Subview>(window));
  screens.push_back(std::make_unique<TAVO302Subview>(window));
  screens.push_back(std::make_unique<TAVO303Subview>(window));
  screens.push_back(std::make_unique<TAVO304Subview>(window));
  screens.push_back(std::make_unique<TAVO305Subview>(window));
  screens.push_back(std::make_unique<TAVO306Subview>(window));
  screens.push_back(std::make_unique<TAVO401Subview>(window));
  screens.push_back(std::make_unique<TAVO402Subview>(window));
  screens.push_back(std::make_unique<TAVO403Subview>(window));
  return screens;
}

}  // namespace vt
