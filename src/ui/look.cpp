// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/look.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "logic/words.h"

namespace tavrin::theme {

QString actionButton(const QString& background, const QString& active) {
  return QStringLiteral(
             "QPushButton { background: %1; color: white; border: none; font: 12pt \"Arial\";"
             " padding: 8px 20px; }"
             "QPushButton:hover, QPushButton:pressed { background: %2; }"
             // The keyboard's place: a frame inside the button, visible on every background.
             "QPushButton:focus { border: 2px solid %3; padding: 6px 18px; }")
      .arg(background, active, kFocusMark);
}

}  // namespace tavrin::theme

namespace tavrin::look {

namespace {

const QFont& pageFont() {
  static const QFont font(QStringLiteral("Arial"), 12);
  return font;
}

template <typename W>
W* named(W* w, const QString& name) {
  w->setObjectName(name);
  // Under the program's own application font this is already the font; setting it anyway
  // costs a combo box its whole popup, built and styled at start-up.
  if (w->font() != pageFont()) w->setFont(pageFont());
  return w;
}

// QComboBox has no alignment of its own: draw the frame and arrow as the style does, then
// the current text against the right edge of the edit field.
class RightAlignedCombo : public QComboBox {
 public:
  using QComboBox::QComboBox;

  // The popup's height is worked out a couple of pixels short of its rows under the page's
  // style sheet: the last row came out cut, under a scroll arrow. A list that fits in its
  // visible items asks for room for every row.
  void showPopup() override {
    if (count() <= maxVisibleItems()) view()->setMinimumHeight(rowsHeight());
    QComboBox::showPopup();
  }

 private:
  int rowsHeight() const {
    int height = 0;
    for (int row = 0; row < count(); ++row) height += view()->sizeHintForRow(row);
    return height + 2 * view()->frameWidth();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    style()->drawItemText(&p, field, Qt::AlignRight | Qt::AlignVCenter, opt.palette, isEnabled(), opt.currentText,
                          QPalette::ButtonText);
  }
};

QLabel* filled(QWidget* parent, const QString& name, const QString& colour) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(colour));
  return l;
}

}  // namespace

QLabel* label(QWidget* parent, const QString& name, const QString& text) {
  auto* l = named(new QLabel(text, parent), name);
  l->setAlignment(Qt::AlignCenter);
  l->setStyleSheet(QStringLiteral("background: white; color: black;"));
  l->adjustSize();
  return l;
}

QLabel* charsWideLabel(QWidget* parent, const QString& name, const QString& text, int chars) {
  auto* l = label(parent, name, text);
  const QFontMetrics fm(l->font());
  l->setFixedSize(fm.averageCharWidth() * chars, fm.height());
  return l;
}

QLineEdit* entry(QWidget* parent, const QString& name) {
  auto* e = named(new QLineEdit(parent), name);
  e->setFrame(false);
  e->setAlignment(Qt::AlignRight);
  e->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; border: none; }"));
  return e;
}

QComboBox* combo(QWidget* parent, const QString& name, const QStringList& items) {
  auto* c = named(new RightAlignedCombo(parent), name);
  c->setEditable(false);
  // The item shows the chosen language's word; its data keeps the form's Russian value.
  for (const QString& item : items) c->addItem(shown(item.toStdString()), item);
  // A border of its own keeps the base style from painting its shaded button face.
  // The style sheet's border replaces the style's focus frame: draw one of our own.
  c->setStyleSheet(QStringLiteral("QComboBox { background: white; color: black; border: 1px solid #a0a0a0; }"
                                  "QComboBox:focus { border: 2px solid %1; padding: 4px; }")
                       .arg(theme::kFocusMark));
  return c;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& text) {
  auto* b = named(new QCheckBox(text, parent), name);
  b->setStyleSheet(QStringLiteral("QCheckBox, QCheckBox:hover { background: white; color: black; }"));
  b->adjustSize();
  return b;
}

QRadioButton* radioButton(QWidget* parent, const QString& name, const QString& text) {
  auto* b = named(new QRadioButton(text, parent), name);
  b->setStyleSheet(QStringLiteral("QRadioButton, QRadioButton:hover { background: white; color: black; }"));
  b->adjustSize();
  return b;
}

QLabel* underline(QWidget* parent, const QString& name) { return filled(parent, name, theme::COLOR_2); }

QLabel* strip(QWidget* parent, const QString& name) { return filled(parent, name, QStringLiteral("#ffffff")); }

QPushButton* actionButton(QWidget* parent, const QString& name, const QString& text) {
  auto* b = named(new QPushButton(text, parent), name);
  b->setStyleSheet(theme::actionButton(theme::COLOR_2));
  keyboardReachable(b);
  return b;
}

void keyboardReachable(QPushButton* b) {
  b->setFocusPolicy(Qt::StrongFocus);
  // Enter presses the focused button as Space does.
  b->setAutoDefault(true);
}

void place(QWidget* w, const Place& p) {
  if (!p.shown()) {
    w->hide();
    return;
  }
  if (p.w > 0) {
    w->setGeometry(p.x, p.y, p.w, p.h);
  } else {
    w->adjustSize();
    w->move(p.x, p.y);
  }
  w->show();
}

void place(QWidget* page, const char* name, const Place& p) {
  if (auto* w = page->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly)) place(w, p);
}

}  // namespace tavrin::look
