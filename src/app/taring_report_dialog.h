// SPDX-License-Identifier: GPL-3.0-or-later
// "Протокол тарирования…": the fields an installer fills in for the customer's certificate
// (the last values offered again), and the certificate saved as PDF with the table's CSV
// beside it.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "logic/taring_record.h"
#include "report/taring_certificate.h"

class QLineEdit;

namespace tavrin {

class TaringReportDialog : public QDialog {
  Q_OBJECT

 public:
  TaringReportDialog(TaringRecord record, QWidget* parent = nullptr);

  CertificateFields fields() const;
  void setFields(const CertificateFields& fields);

  // Where the PDF goes (the CSV takes its name with ".csv"); empty when the technician
  // cancelled. The platform's dialog unless a test answers.
  std::function<QString(QWidget* parent, const QString& suggested)> choosePdf;
  // Says how the saving went; a message box unless a test listens.
  std::function<void(bool written, const QString& text)> tell;
  // One console line.
  std::function<void(const std::string&)> console;

  // Asks where, writes both files, remembers the fields; true once both are written.
  bool save();

 private:
  TaringRecord record_;
  QLineEdit* vehicle_ = nullptr;
  QLineEdit* registration_ = nullptr;
  QLineEdit* tankNumber_ = nullptr;
  QLineEdit* nominalVolume_ = nullptr;
  QLineEdit* sensorSerial_ = nullptr;
  QLineEdit* technician_ = nullptr;
  QLineEdit* customer_ = nullptr;
};

}  // namespace tavrin
