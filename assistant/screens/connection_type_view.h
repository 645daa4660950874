#pragma once
// The connection type: one radio row per interface the model offers, each with its image.

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <vector>

#include "assistant/screens/connection_type_rows.h"
#include "assistant/screens/screen.h"

namespace vt {

class ConnectionTypeView : public Screen {
 public:
  ConnectionTypeView();
  // Builds the radio group for the interface code; the first row is selected.
  void setConnectionType(int interfaceCode);
  // The type of the selected row.
  VTConnectionType chooseDeviceType() const;
  // Records the chosen type ("Installer.LumoraMac.Interface").
  void sendLog() override;
  // The radio rows, top to bottom.
  const std::vector<QRadioButton*>& radioRows() const { return radios_; }
  // The picture beside each row; clicking it selects its row.
  const std::vector<QLabel*>& rowPictures() const { return pictures_; }
  // The image file shown beside each row.
  const std::vector<std::string>& rowImages() const { return images_; }
  static std::string commonImagesFolderPath();

 protected:
  void awakeFromNib() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setChooseButton(int row, int column);
  QWidget* IFTypeRadioButtonMatrix_ = nullptr;
  QButtonGroup group_;
  std::vector<QRadioButton*> radios_;
  std::vector<std::string> images_;
  std::vector<QLabel*> pictures_;
};

}  // namespace vt
