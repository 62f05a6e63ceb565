// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/taring_report_dialog.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/file_dialog.h"
#include "ui/preferences.h"

namespace tavrin {

namespace {


// Collects the certificate's fields for a taring record and writes the PDF with a CSV beside it.
// The constructor fills the line edits with remembered texts; save() remembers them anew, asks
// choosePdf for a path, derives the CSV path here and passes both to writeTaringReport(). The
// outcome goes to console and tell. Only the last suffix is replaced, in the same directory:
// "tank.v2.pdf" gives "tank.v2.csv".
QString csvBeside(const QString& pdf) {
  const QFileInfo info(pdf);
  return info.dir().filePath(info.completeBaseName() + QStringLiteral(".csv"));
}

}  // namespace

TaringReportDialog::TaringReportDialog(TaringRecord record, QWidget* parent)
    : QDialog(parent), record_(std::move(record)) {
  setWindowTitle(tr("Протокол тарирования"));
  setObjectName("taringReportDialog");
  auto* layout = new QVBoxLayout(this);
  const auto rows = record_.rows.size();
  // The last entry's litres stand for the whole table in the summary; the check for empty is
  // needed because back() on an empty container is undefined.
  const long long litres = record_.entries.empty() ? 0 : record_.entries.back().litres;
  auto* summary = new QLabel(tr("Таблица: строк %1, %2 л").arg(rows).arg(litres), this);
  layout->addWidget(summary);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  // The name is both the widget's object name and the end of its preferences key, as in
  // "taringReport/tank". save() rebuilds the key from objectName(), so renaming a field loses its
  // remembered text.
  const auto add = [&](QLineEdit*& edit, const char* name, const QString& label) {
    edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setText(preferences::rememberedText(QStringLiteral("taringReport/") + QLatin1String(name)));
    form->addRow(label, edit);
  };
  add(vehicle_, "vehicle", tr("Транспортное средство:"));
  add(registration_, "registration", tr("Государственный номер:"));
  add(tankNumber_, "tank", tr("Номер бака:"));
  add(nominalVolume_, "nominalVolume", tr("Номинальный объём бака, л:"));
  add(sensorSerial_, "sensorSerial", tr("Серийный номер датчика:"));
  add(technician_, "technician", tr("Техник:"));
  add(customer_, "customer", tr("Заказчик:"));

  auto* buttons = new QDialogButtonBox(this);
  auto* saveButton = buttons->addButton(tr("Сохранить…"), QDialogButtonBox::AcceptRole);
  saveButton->setObjectName("saveReport");
  buttons->addButton(QDialogButtonBox::Close);
  layout->addWidget(buttons);
  // The dialog closes only after a successful save; a cancelled or failed one leaves it open with
  // the typed texts.
  connect(saveButton, &QPushButton::clicked, this, [this] {
    if (save()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  choosePdf = [](QWidget* p, const QString& suggested) {
    return askSaveFile(p, {tr("Сохранение протокола тарирования"), preferences::Folder::Taring, suggested,
                           QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf")});
  };
  tell = [this](bool written, const QString& text) {
    if (written) QMessageBox::information(this, tr("Протокол тарирования"), text);
    else QMessageBox::warning(this, tr("Протокол тарирования"), text);
  };
}

CertificateFields TaringReportDialog::fields() const {
  // Values are matched by position, so this order must follow the members of CertificateFields.
  return {vehicle_->text(),      registration_->text(), tankNumber_->text(), nominalVolume_->text(),
          sensorSerial_->text(), technician_->text(),   customer_->text()};
}

void TaringReportDialog::setFields(const CertificateFields& f) {
  vehicle_->setText(f.vehicle);
  registration_->setText(f.registration);
  tankNumber_->setText(f.tankNumber);
  nominalVolume_->setText(f.nominalVolume);
  sensorSerial_->setText(f.sensorSerial);
  technician_->setText(f.technician);
  customer_->setText(f.customer);
}

bool TaringReportDialog::save() {
  // Done before the path is asked for, so the texts are remembered even if the technician cancels
  // or the writing fails.
  for (QLineEdit* edit : {vehicle_, registration_, tankNumber_, nominalVolume_, sensorSerial_, technician_, customer_})
    preferences::rememberText(QStringLiteral("taringReport/") + edit->objectName(), edit->text());
  const QString suggested =
      tr("протокол-тарирования-%1.pdf").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
  // With no choosePdf set, the path stays empty and counts as cancelled.
  QString pdf = choosePdf ? choosePdf(this, suggested) : QString();
  if (pdf.isEmpty()) return false;
  // A name typed without a suffix gets one: "act" becomes "act.pdf", with "act.csv" beside it. A
  // name that already has a suffix is kept as it is.
  if (QFileInfo(pdf).suffix().isEmpty()) pdf += QStringLiteral(".pdf");
  const QString csv = csvBeside(pdf);
  CertificateInput in = certificateInput(record_);
  in.fields = fields();
  const QString why = writeTaringReport(in, pdf, csv);
  if (!why.isEmpty()) {
    // The constructor leaves console unset, and calling an empty std::function throws, hence the
    // check here and before each later call.
    if (console) console("Протокол тарирования не записан: " + why.toStdString());
    if (tell) tell(false, tr("Протокол тарирования не записан: %1").arg(why));
    return false;
  }
  if (console) console("Протокол тарирования записан: " + pdf.toStdString() + ", " + csv.toStdString());
  if (tell)
    tell(true, tr("Протокол тарирования записан:\n%1\n%2").arg(QDir::toNativeSeparators(pdf), QDir::toNativeSeparators(csv)));
  return true;
}

}  // namespace tavrin
