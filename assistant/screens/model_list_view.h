#pragma once
// The model list: shown when the medium's models have different interface combinations; the
// user picks the model to set up.

#include <QTableWidget>
#include <optional>
#include <string>
#include <vector>

#include "assistant/screens/screen.h"
#include "foundation/value.h"

namespace vt {

class ModelListView : public Screen {
 public:
  ModelListView();
  // One row per model of the medium's catalog.
  void addModelToList();
  // The "model" of the first selected row; none without a selection.
  std::optional<std::string> choosedModelName() const;
  void setChoosedModel(const std::string& name);
  // The rows ({"model": name}), sorted by "model".
  const std::vector<Dict>& rows() const { return modelArrayController_; }

 protected:
  void awakeFromNib() override;

 private:
  void showRows();
  QTableWidget* modelListView_ = nullptr;
  std::vector<Dict> modelArrayController_;
};

}  // namespace vt
