/*
 * Lays out the heading at the top and two version lines at the bottom of the page. The program's
 * version comes from the window, the resource version from the string table.
 */
#include "usbwizard/screens/views/tavo101_subview.h"

#include "foundation/placeholders.h"
#include "usbwizard/screens/views/screen_page.h"

namespace vt {

QWidget* TAVO101Subview::buildView() {
  TAVOScreenPage page = TAVOMakeScreenPage(window().text("WS02010020"));
  // Versions "1.2" and "34" give "Program Version: 1.2(34)".
  const std::string program = fillPlaceholders("Program Version: %@(%@)",
                                               {window().shortVersion(), window().buildVersion()});
  const std::string resources =
      fillPlaceholders("Resource Version: %@", {window().text("WS01000040").toStdString()});
  QLabel* programLabel = TAVOMakeLabel(QString::fromStdString(program), page.widget);
  programLabel->setObjectName("programVersion");
  QLabel* resourceLabel = TAVOMakeLabel(QString::fromStdString(resources), page.widget);
  resourceLabel->setObjectName("resourceVersion");
  // The stretch takes the free height and so pushes both lines down.
  page.layout->addStretch(1);
  page.layout->addWidget(programLabel);
  page.layout->addWidget(resourceLabel);
  return page.widget;
}

}  // namespace vt
