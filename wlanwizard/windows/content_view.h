#pragma once
// One content window of the wireless wizard, built from its WindowContent: texts, a group of
// choices, a confirmation check box, a picture from the bundle's resources, the Mac's network
// name and key with the show-key box, or the network WA300 offers.

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "foundation/value.h"
#include "wlanwizard/flow/window_content.h"

namespace vt {

class ContentView : public QWidget {
 public:
  struct Handlers {
    std::function<void(int row)> chosen;       // a choice was made
    std::function<void(bool on)> confirmed;    // the check box changed
  };
  // macWiFiInfo: the Mac's settings for the network parts; selectedRow: the choice to restore.
  ContentView(int code, const WindowContent& content, const std::optional<Dict>& macWiFiInfo,
              int selectedRow, Handlers handlers, QWidget* parent = nullptr);

  int code() const { return code_; }
  int selectedRow() const;
  QCheckBox* confirmBox() const { return confirm_; }
  QButtonGroup* choices() const { return choices_; }
  // The network-information part (none in other windows).
  QCheckBox* showKeyBox() const { return showKey_; }
  QLineEdit* hiddenKeyField() const { return hiddenKey_; }
  QLineEdit* clearKeyField() const { return clearKey_; }
  QLabel* networkNameField() const { return networkName_; }
  QWidget* networkInfoPart() const { return networkInfo_; }
  // The texts shown, in order (labels, choices, the check box, the Mac's network name), for
  // tests and the test control.
  std::vector<std::string> shownTexts() const;
  // The picture's name, when the window has one that was found.
  const std::string& pictureName() const { return pictureName_; }

  // The show-key box: the key in clear or hidden, the field shown taking the focus.
  void showNetworkKey(bool on);

 private:
  void addNetworkInfo(const std::optional<Dict>& macWiFiInfo);

  int code_;
  Handlers handlers_;
  QButtonGroup* choices_ = nullptr;
  QCheckBox* confirm_ = nullptr;
  QCheckBox* showKey_ = nullptr;
  QLineEdit* hiddenKey_ = nullptr;
  QLineEdit* clearKey_ = nullptr;
  QLabel* networkName_ = nullptr;
  QWidget* networkInfo_ = nullptr;
  std::string pictureName_;
};

}  // namespace vt
