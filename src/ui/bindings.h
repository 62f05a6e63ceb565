// SPDX-License-Identifier: GPL-3.0-or-later
// Two-way bindings between widgets and form-model values. A widget always shows the
// model's current value, so a late update from the link thread never overwrites a newer
// edit.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "ui/form_model.h"

namespace tavrin::bind {

void entry(FormModel& model, Field f, QLineEdit* edit);
// A check box bound to a "0"/"1" flag.
void flag(FormModel& model, Field f, QAbstractButton* box);
// A radio button that is checked while the value equals `value`.
void radio(FormModel& model, Field f, QAbstractButton* button, const QString& value);
// A read-only combo box whose current item is the value: the item's data when it has
// some (a translated item keeps the Russian value there), otherwise its text.
void combo(FormModel& model, Field f, QComboBox* box);
QString comboValue(const QComboBox* box, int index);
int comboIndexOf(const QComboBox* box, const QString& value);
// A label showing the value, in the window's language where it is a caption.
void label(FormModel& model, Field f, QLabel* label);
// A label of fixed width showing the value elided in the middle, whole in its tooltip.
void elidedLabel(FormModel& model, Field f, QLabel* label);

}  // namespace tavrin::bind
