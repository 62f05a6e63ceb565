// SPDX-License-Identifier: GPL-3.0-or-later
// The window of the bus scan ("Поиск датчиков на шине…"): the scan's progress, the sensors
// found so far, "Подключить" for the chosen one (at any time: it stops a running scan first),
// "Стоп", and the silence window and passes for a scan started again ("Искать").
#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>

#include "connection/bus_scan.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace tavrin {

class Link;

// Carries what the scan reports from the link thread to the dialog, queued. Shared with the
// scan, so it outlives a dialog closed while the scan still ends.
class BusScanRelay : public QObject {
  Q_OBJECT
 signals:
  void progress(int address, int from, int to);
  void found(int address, int firmware, QString level, QString temperature);
  void noise(int address);
  void ended(QString port, QString summary);
};

class BusScanDialog : public QDialog {
  Q_OBJECT

 public:
  BusScanDialog(Link& link, QWidget* parent = nullptr);
  ~BusScanDialog() override;

  // Posts the scan; false (with the reason shown) when the port is held. The window and
  // passes fields show the options it runs with.
  bool start(const BusScanOptions& options = {});

 private:
  BusScanOptions optionsOfForm() const;
  void onFound(int address, int firmware, const QString& level, const QString& temperature);
  void onEnded(const QString& port, const QString& summary);
  void connectChosen();
  void updateButtons();

  Link& link_;
  std::shared_ptr<BusScanRelay> relay_;
  QProgressBar* progress_ = nullptr;
  QLabel* status_ = nullptr;
  QTableWidget* table_ = nullptr;
  QPushButton* connect_ = nullptr;
  QPushButton* stop_ = nullptr;
  QPushButton* again_ = nullptr;
  QSpinBox* window_ = nullptr;
  QSpinBox* passes_ = nullptr;
  BusScanOptions options_;
  QString port_;
  bool running_ = false;
  // The sensor chosen while the scan ran: connected once the scan has stopped.
  std::optional<int> connectWhenStopped_;
};

}  // namespace tavrin
