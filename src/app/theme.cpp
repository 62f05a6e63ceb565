// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/theme.h"

#include <QApplication>
#include <QFont>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPixmap>
#include <QStyleFactory>

// Resources of a static library are registered by hand, outside any namespace.
static void registerResources() { Q_INIT_RESOURCE(tavrin_icon); }

namespace tavrin::theme {

QIcon programIcon() {
  registerResources();
  // Rendered from packaging/tavrin-monitor.svg when the program is built. Read as PNG and
  // nothing else: guessing an image's format loads every image plugin Qt has.
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128}) {
    QImageReader reader(QStringLiteral(":/tavrin/tavrin-monitor-%1.png").arg(size), "png");
    reader.setAutoDetectImageFormat(false);
    icon.addPixmap(QPixmap::fromImage(reader.read()));
  }
  return icon;
}

namespace {

// A standard icon of the base style, made when it is first drawn or measured.
class StyleIconWhenUsed : public QIconEngine {
 public:
  StyleIconWhenUsed(QStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon().availableSizes(mode, state);
  }
  bool isNull() override { return icon().isNull(); }
  QIconEngine* clone() const override { return new StyleIconWhenUsed(*this); }

 private:
  const QIcon& icon() {
    if (!made_) {
      // A style set later replaces (and deletes) this one: then there is no arrow to show.
      if (style_) icon_ = style_->standardIcon(which_);
      made_ = true;
    }
    return icon_;
  }

  QPointer<QStyle> style_;
  QStyle::StandardPixmap which_;
  QIcon icon_;
  bool made_ = false;
};

// The base style, but the menu bar's overflow arrows are made only if ever shown: making
// one reads its images, and guessing their format loads every image plugin Qt has.
class BaseStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
    if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
      return QIcon(new StyleIconWhenUsed(baseStyle(), which));
    return QProxyStyle::standardIcon(which, option, widget);
  }
};

}  // namespace

void set_app_style(QApplication& app) {
  if (auto* fusion = QStyleFactory::create("Fusion")) app.setStyle(new BaseStyle(fusion));
  app.setFont(QFont("Arial", 12));
  app.setStyleSheet(QStringLiteral(
      "QTabWidget::pane { background: #e6e6e6; border: 1px solid #e6e6e6; padding: 1px; }"
      "QTabWidget > QWidget > QWidget { background: white; }"
      "QTabBar::tab { background: %1; color: white; font: 12pt \"Arial\"; padding: 12px; border: none; }"
      "QTabBar::tab:selected { background: white; color: black; }"
      // The keyboard's place on the tab bar: a frame inside the current tab, as on buttons.
      "QTabBar:focus { outline: none; }"
      "QTabBar::tab:selected:focus { border: 2px solid %3; padding: 10px; }"
      "QComboBox { padding: 5px; background: white; color: black; }"
      // The platform may give these fonts of their own (on Windows the system's small UI
      // font): they take the window's, as everything else does.
      "QMenuBar, QMenu, QMessageBox, QToolTip { font: 12pt \"Arial\"; }"
      "QProgressBar { border: 1px solid #c0c0c0; background: #e6e6e6; }"
      "QProgressBar::chunk { background: %2; }")
                        .arg(COLOR_2, kBarColour, kFocusMark));
}

}  // namespace tavrin::theme
