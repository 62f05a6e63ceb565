// SPDX-License-Identifier: GPL-3.0-or-later
// The look shared by the window and the tab pages: the colours, the action button, and
// the labels, entries, combo boxes and lines that the tab pages are built from.
#pragma once

#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace tavrin::theme {

inline const QString COLOR_1 = "#f0fcfe";      // window background
inline const QString COLOR_2 = "#0062ae";      // action buttons, underlines, tabs
inline const QString kActiveBlue = "#2f3c8b";  // pressed or hovered action button
inline const QString kGrey = "#e3e4ee";        // greyed-out buttons
inline const QString kReadyBlue = "#0070ca";   // find button ready for a new search
inline const QString kBarColour = "#faca78";
inline const QString kFocusMark = "#ffb000";    // frame of the button the keyboard is on

// Style sheet of an action button with the given background and pressed colours.
QString actionButton(const QString& background, const QString& active = kActiveBlue);

}  // namespace tavrin::theme

// Widgets of a tab page, each Arial 12 on white and named for lookup. They are created
// unplaced: the page's layout table places and shows them.
namespace tavrin::look {

// A label of its natural size, text centred (two-line captions stay centred).
QLabel* label(QWidget* parent, const QString& name, const QString& text);
// A one-line label `chars` average characters wide, text centred.
QLabel* charsWideLabel(QWidget* parent, const QString& name, const QString& text, int chars);
// A flat white entry, text aligned right.
QLineEdit* entry(QWidget* parent, const QString& name);
// A read-only combo box, text aligned right; each item's data is its text as given.
QComboBox* combo(QWidget* parent, const QString& name, const QStringList& items);
QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& text);
QRadioButton* radioButton(QWidget* parent, const QString& name, const QString& text);
// A filled rectangle: an underline (COLOR_2) or a strip hiding a combo box's edge (white).
// Create it after the widget it decorates so it lies on top.
QLabel* underline(QWidget* parent, const QString& name);
QLabel* strip(QWidget* parent, const QString& name);
QPushButton* actionButton(QWidget* parent, const QString& name, const QString& text);
// Tab reaches the button; Space and Enter press it.
void keyboardReachable(QPushButton* b);

// Where a widget sits in a layout table: x, y and, for fixed-size widgets, width and height
// (0 keeps the widget's own size). A negative x hides it.
struct Place {
  int x = -1, y = 0, w = 0, h = 0;
  constexpr bool shown() const { return x >= 0; }
};
inline constexpr Place hidden{};

// When a page builds its widgets: in its constructor, or on its populate(). The window
// builds the pages that are not on show right after its first frame.
enum class Build { Now, Later };

// Puts a widget at its place and shows it, or hides it for `hidden`.
void place(QWidget* w, const Place& p);
// The same for the page's direct child of that name; nothing when there is none.
void place(QWidget* page, const char* name, const Place& p);

}  // namespace tavrin::look
