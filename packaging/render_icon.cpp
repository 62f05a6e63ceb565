// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: renders the program's SVG icon into the PNG sizes the window uses, so
// that the program itself never loads the SVG machinery at start-up; with --ico, also the
// same sizes as one Windows icon file for the executables, shortcuts and the installer.
// Usage: render_icon ICON.svg OUTPUT_DIR SIZE... [--ico FILE.ico]
#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QSaveFile>
#include <cstdio>
#include <vector>

namespace {
void putLe(QByteArray& out, quint32 value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// An .ico holding PNG images, which every Windows since Vista reads: a 6-byte header, a
// 16-byte entry per image (a side of 256 is written as 0), then the images.
QByteArray icoOf(const std::vector<std::pair<int, QByteArray>>& pngs) {
  QByteArray out;
  putLe(out, 0, 2);
  putLe(out, 1, 2);
  putLe(out, static_cast<quint32>(pngs.size()), 2);
  quint32 offset = 6 + 16 * static_cast<quint32>(pngs.size());
  for (const auto& [size, png] : pngs) {
    const quint32 side = size >= 256 ? 0 : static_cast<quint32>(size);
    putLe(out, side, 1);
    putLe(out, side, 1);
    putLe(out, 0, 2);   // no palette, reserved
    putLe(out, 1, 2);   // colour planes
    putLe(out, 32, 2);  // bits per pixel
    putLe(out, static_cast<quint32>(png.size()), 4);
    putLe(out, offset, 4);
    offset += static_cast<quint32>(png.size());
  }
  for (const auto& entry : pngs) out.append(entry.second);
  return out;
}
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QStringList args = app.arguments();
  QString icoPath;
  if (const qsizetype at = args.indexOf(QStringLiteral("--ico")); at >= 0 && at + 1 < args.size()) {
    icoPath = args.at(at + 1);
    args.remove(at, 2);
  }
  if (args.size() < 4) {
    std::fprintf(stderr, "usage: render_icon ICON.svg OUTPUT_DIR SIZE... [--ico FILE.ico]\n");
    return 2;
  }
  const QIcon icon(args.at(1));
  const QDir out(args.at(2));
  std::vector<std::pair<int, QByteArray>> pngs;
  for (qsizetype i = 3; i < args.size(); ++i) {
    const int size = args.at(i).toInt();
    const QPixmap pixmap = icon.pixmap(size, size);
    const QString path = out.filePath(QStringLiteral("tavrin-monitor-%1.png").arg(size));
    QByteArray png;
    QBuffer buffer(&png);
    if (size <= 0 || pixmap.isNull() || pixmap.width() != size || !pixmap.save(&buffer, "PNG") ||
        !pixmap.save(path, "PNG")) {
      std::fprintf(stderr, "render_icon: cannot render %s at %d px into %s\n", qPrintable(args.at(1)), size,
                   qPrintable(path));
      return 1;
    }
    pngs.emplace_back(size, png);
  }
  if (!icoPath.isEmpty()) {
    QSaveFile ico(icoPath);
    if (!ico.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || ico.write(icoOf(pngs)) < 0 || !ico.commit()) {
      std::fprintf(stderr, "render_icon: cannot write %s: %s\n", qPrintable(icoPath), qPrintable(ico.errorString()));
      return 1;
    }
  }
  return 0;
}
