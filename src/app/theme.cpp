#include "app/theme.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

// Resources of a static library are registered by hand, outside any namespace.
static void registerResources() { Q_INIT_RESOURCE(resources); }

namespace tavrin::theme {

QIcon programIcon() {
  registerResources();
  return QIcon(QStringLiteral(":/tavrin/tavrin-monitor.svg"));
}

void set_app_style(QApplication& app) {
  if (auto* fusion = QStyleFactory::create("Fusion")) app.setStyle(fusion);
  app.setFont(QFont("Arial", 12));
  app.setStyleSheet(QStringLiteral(
      "QTabWidget::pane { background: #e6e6e6; border: 1px solid #e6e6e6; padding: 1px; }"
      "QTabWidget > QWidget > QWidget { background: white; }"
      "QTabBar::tab { background: %1; color: white; font: 12pt \"Arial\"; padding: 12px; border: none; }"
      "QTabBar::tab:selected { background: white; color: black; }"
      "QTabBar:focus { outline: none; }"
      "QComboBox { padding: 5px; background: white; color: black; }"
      "QProgressBar { border: 1px solid #c0c0c0; background: #e6e6e6; }"
      "QProgressBar::chunk { background: %2; }")
                        .arg(COLOR_2, kBarColour));
}

}  // namespace tavrin::theme
