// Colours, fonts and the application style.
#pragma once

#include <QString>

class QApplication;
class QWidget;

namespace tavrin::theme {

inline const QString COLOR_1 = "#f0fcfe";      // window background
inline const QString COLOR_2 = "#0062ae";      // action buttons, underlines, tabs
inline const QString kActiveBlue = "#2f3c8b";  // pressed or hovered action button
inline const QString kGrey = "#e3e4ee";        // greyed-out buttons
inline const QString kReadyBlue = "#0070ca";   // find button ready for a new search
inline const QString kBarColour = "#faca78";

// Style sheet of an action button with the given background and pressed colours.
QString actionButton(const QString& background, const QString& active = kActiveBlue);

// The application theme: plain base style, Arial 12, the tab and combo-box settings.
void set_app_style(QApplication& app);

}  // namespace tavrin::theme
