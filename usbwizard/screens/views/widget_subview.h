#pragma once
// TAVOWidgetSubview: a screen whose widget is built in code on the first getSubview. The window's
// content area owns the widget while it shows it; a widget still alive when the screen goes is
// deleted with the screen, so nothing calls into a screen that is gone.

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>

#include "usbwizard/window/screen_flow.h"
#include "usbwizard/window/tavo_subview.h"

namespace vt {

class TAVOWidgetSubview : public TAVOSubview {
 public:
  using TAVOSubview::TAVOSubview;
  ~TAVOWidgetSubview() override { delete mView.data(); }

  QWidget* getSubview() final {
    if (!mView) mView = buildView();
    return mView;
  }

 protected:
  virtual QWidget* buildView() = 0;
  QWidget* view() { return getSubview(); }
  // Where Next leads from this screen by the window's transition table.
  std::optional<std::string> nextFromTable(const TAVOFlowFacts& facts = {}) const {
    std::optional<std::string_view> code = TAVONextWinCode(currentWinCode(), facts);
    if (!code) return std::nullopt;
    return std::string(*code);
  }

 private:
  QPointer<QWidget> mView;
};

}  // namespace vt
