/*
 * Shows the catalog's model names in a one-column table and reads or sets the selected one.
 * modelArrayController_ holds the rows and the table mirrors it by position, so a table row number
 * indexes straight into the vector. To keep that true, addModelToList sorts the vector first and
 * lets showRows copy it afterwards; code that reorders one must reorder the other.
 */
#include "assistant/screens/model_list_view.h"

#include <QHeaderView>
#include <QLabel>
#include <algorithm>

#include "assistant/catalog/vt_lmosx_cd.h"
#include "assistant/screens/screen_names.h"
#include "gui/qt_texts.h"
#include "gui/texts.h"

namespace vt {
namespace {
constexpr const char kRowModel[] = "model";
}

ModelListView::ModelListView() : Screen(kModelListView) {}

void ModelListView::awakeFromNib() {
  if (auto* title = outlet<QLabel>("modelListTitle")) {
    title->setText(gui::localizedQString("INST_TXT_MODEL"));
  }
  if (auto* description = outlet<QLabel>("modelListDescriptionTextField")) {
    description->setText(gui::localizedQString("INST_TXT_MODEL_DESC"));
  }
  modelListView_ = outlet<QTableWidget>("modelListView");
  if (modelListView_) {
    modelListView_->setColumnCount(1);
    modelListView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    modelListView_->setSelectionMode(QAbstractItemView::SingleSelection);
    modelListView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    modelListView_->horizontalHeader()->setStretchLastSection(true);
    // Tab leaves the list for the buttons; the arrow keys move within it.
    modelListView_->setTabKeyNavigation(false);
  }
  // Runs without a table too, so rows() is filled either way.
  addModelToList();
  // Preselects the first name in sort order, so choosedModelName() has an answer before the user
  // touches the list.
  if (!modelArrayController_.empty() && modelListView_) modelListView_->selectRow(0);
}

// Appends to the rows already held instead of replacing them, so it belongs to a single call per
// view, as awakeFromNib makes.
void ModelListView::addModelToList() {
  Dict catalog = VTLMOSXCD::initWithCDInfo();
  if (const Array* models = catalog.array(kCatalogContainedModels)) {
    for (const Value& model : *models) {
      // An entry that is not text gives no row.
      if (const std::string* name = model.asText())
        modelArrayController_.push_back(Dict{{kRowModel, *name}});
    }
  }
  // Names compare character by character, not as numbers: "X-10" comes before "X-9" because '1' is
  // less than '9'. Duplicates stay.
  std::stable_sort(
      modelArrayController_.begin(), modelArrayController_.end(),
      [](const Dict& a, const Dict& b) { return a.text(kRowModel) < b.text(kRowModel); });
  showRows();
}

void ModelListView::showRows() {
  if (!modelListView_) return;
  modelListView_->setRowCount(static_cast<int>(modelArrayController_.size()));
  for (std::size_t i = 0; i < modelArrayController_.size(); ++i) {
    // setItem hands the item to the table, which deletes it later.
    auto* item =
        new QTableWidgetItem(QString::fromStdString(modelArrayController_[i].text(kRowModel)));
    modelListView_->setItem(static_cast<int>(i), 0, item);
  }
}

std::optional<std::string> ModelListView::choosedModelName() const {
  if (!modelListView_) return std::nullopt;
  QModelIndexList selected = modelListView_->selectionModel()->selectedRows();
  if (selected.isEmpty()) return std::nullopt;
  // The order of selectedRows() is not relied on; the loop looks for the smallest row number.
  int row = selected.front().row();
  for (const QModelIndex& index : selected) row = std::min(row, index.row());
  return modelArrayController_[static_cast<std::size_t>(row)].text(kRowModel);
}

// A name that is not in the list leaves the selection as it was.
void ModelListView::setChoosedModel(const std::string& name) {
  for (std::size_t i = 0; i < modelArrayController_.size(); ++i) {
    if (modelArrayController_[i].text(kRowModel) == name && modelListView_) {
      modelListView_->selectRow(static_cast<int>(i));
    }
  }
}

}  // namespace vt
