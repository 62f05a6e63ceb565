// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: renders the program's SVG icon into the PNG sizes the window uses, so
// that the program itself never loads the SVG machinery at start-up.
// Usage: render_icon ICON.svg OUTPUT_DIR SIZE...
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <cstdio>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 4) {
    std::fprintf(stderr, "usage: render_icon ICON.svg OUTPUT_DIR SIZE...\n");
    return 2;
  }
  const QIcon icon(args.at(1));
  const QDir out(args.at(2));
  for (qsizetype i = 3; i < args.size(); ++i) {
    const int size = args.at(i).toInt();
    const QPixmap pixmap = icon.pixmap(size, size);
    const QString path = out.filePath(QStringLiteral("tavrin-monitor-%1.png").arg(size));
    if (size <= 0 || pixmap.isNull() || pixmap.width() != size || !pixmap.save(path, "PNG")) {
      std::fprintf(stderr, "render_icon: cannot render %s at %d px into %s\n", qPrintable(args.at(1)), size,
                   qPrintable(path));
      return 1;
    }
  }
  return 0;
}
