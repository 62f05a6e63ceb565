// SPDX-License-Identifier: GPL-3.0-or-later
// The taring certificate an installer hands the customer: the tank and sensor, the table
// of litres against levels with when each row was taken and whether it had settled, a graph
// of the table, and lines for the signatures. Drawn as PDF in the program's language.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "logic/taring_record.h"

namespace tavrin {

// What the installer fills in.
struct CertificateFields {
  QString vehicle;        // make and model
  QString registration;   // registration number
  QString tankNumber;
  QString nominalVolume;  // litres
  QString sensorSerial;
  QString technician;
  QString customer;
};

struct CertificateInput {
  std::vector<TaringEntry> entries;
  // The sensor as last read; empty for a table that does not know it.
  std::optional<TaringSensor> sensor;
  QString fullPoint;   // calibration points as last read; empty when not known
  QString emptyPoint;
  QString levelUnit;   // "N", "Hz", "мкА"; empty when not known
  QDate date;
  CertificateFields fields;
};

// What a saved table (the tab's text file, a CSV or a recovery file) gives the certificate,
// dated today unless its rows say when they were taken.
CertificateInput certificateInput(const LoadedTable& table);
CertificateInput certificateInput(const TaringRecord& record);

// The PDF's bytes. Needs a GUI application (its fonts), no window.
QByteArray taringCertificatePdf(const CertificateInput& input);

// Writes the PDF to `pdfPath` and, unless it is empty, the CSV to `csvPath`, through the
// file writer. Empty when both are written, else why (the files written before the failure
// stay written).
QString writeTaringReport(const CertificateInput& input, const QString& pdfPath, const QString& csvPath);

}  // namespace tavrin
