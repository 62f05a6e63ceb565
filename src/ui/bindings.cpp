// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bindings.h"

#include "logic/words.h"

namespace tavrin::bind {

namespace {
// Calls `show` now and on every change of `f`, on the widget's thread.
template <typename Widget, typename Show>
void follow(FormModel& model, Field f, Widget* w, Show show) {
  show();
  // With `w` as context, a change made on the link thread is queued to the widget's thread, and
  // the connection ends with the widget. `show` reads the model when it runs, so a queued older
  // change still shows the latest value.
  QObject::connect(&model, &FormModel::changed, w, [f, show](Field changed) {
    if (changed == f) show();
  });
}
}  // namespace

void entry(FormModel& model, Field f, QLineEdit* edit) {
  follow(model, f, edit, [&model, f, edit] {
    const QString v = model.text(f);
    // The user's own typing comes back here with equal text; setting it again would move the
    // cursor to the end.
    if (edit->text() != v) edit->setText(v);
  });
  // textEdited reports typing but not setText, so showing a value does not write it back.
  QObject::connect(edit, &QLineEdit::textEdited, &model, [&model, f](const QString& t) { model.setText(f, t); });
}

void flag(FormModel& model, Field f, QAbstractButton* box) {
  follow(model, f, box, [&model, f, box] {
    const bool on = model.flag(f);
    if (box->isChecked() != on) box->setChecked(on);
  });
  QObject::connect(box, &QAbstractButton::clicked, &model, [&model, f](bool on) { model.setFlag(f, on); });
}

void radio(FormModel& model, Field f, QAbstractButton* button, const QString& value) {
  follow(model, f, button, [&model, f, button, value] {
    const bool on = model.text(f) == value;
    if (button->isChecked() != on) button->setChecked(on);
  });
  QObject::connect(button, &QAbstractButton::clicked, &model, [&model, f, value](bool on) {
    if (on) model.setText(f, value);
  });
}

void combo(FormModel& model, Field f, QComboBox* box) {
  follow(model, f, box, [&model, f, box] {
    const int i = comboIndexOf(box, model.text(f));
    // A value matching no item gives -1 and leaves the current item as it is.
    if (i >= 0 && box->currentIndex() != i) box->setCurrentIndex(i);
  });
  QObject::connect(box, &QComboBox::activated, &model, [&model, f, box](int i) { model.setText(f, comboValue(box, i)); });
}

QString comboValue(const QComboBox* box, int i) {
  const QVariant data = box->itemData(i);
  return data.isValid() ? data.toString() : box->itemText(i);
}

int comboIndexOf(const QComboBox* box, const QString& value) {
  // Data comes before text: an item reading "Full" with data "Полный" is found by "Полный".
  const int i = box->findData(value);
  return i >= 0 ? i : box->findText(value);
}

void elidedLabel(FormModel& model, Field f, QLabel* label) {
  follow(model, f, label, [&model, f, label] {
    const QString v = model.text(f);
    // Elides to the width the label has at this moment; a resize alone does not elide again, the
    // next change of `f` does.
    label->setText(label->fontMetrics().elidedText(v, Qt::ElideMiddle, label->width()));
    label->setToolTip(v);
  });
}

void label(FormModel& model, Field f, QLabel* label) {
  follow(model, f, label, [&model, f, label] {
    // Captions such as the reading range's are Russian in the form.
    const QString v = shown(model.get(f));
    if (label->text() != v) {
      label->setText(v);
      label->adjustSize();
    }
  });
}

}  // namespace tavrin::bind
