#include "gui/layout.h"

#include <QCoreApplication>
#include <QFile>
#include <QUiLoader>

#include "foundation/bundle.h"
#include "foundation/log.h"
#include "gui/qt_texts.h"

namespace vt::gui {

std::string layoutPath(const std::string& name) {
  return Bundle::main().pathForResource(name, "ui");
}

QWidget* loadLayout(const std::string& name, QWidget* parent) {
  std::string path = layoutPath(name);
  if (path.empty()) return nullptr;
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  // The layouts use only Qt's own widgets. A loader looks for Designer plugins under the
  // library paths as it is made (one of them pulls in Qt Quick), so it is made without them.
  QStringList libraryPaths = QCoreApplication::libraryPaths();
  QCoreApplication::setLibraryPaths({});
  QUiLoader loader;
  QCoreApplication::setLibraryPaths(libraryPaths);
  loader.clearPluginPaths();
  QWidget* widget = loader.load(&file, parent);
  showLabelsAsPlainText(widget);  // what the screens put in them may come from a machine
  if (!widget)
    logFormat("layout %s cannot be loaded: %s", name.c_str(),
              loader.errorString().toUtf8().constData());
  return widget;
}

}  // namespace vt::gui
