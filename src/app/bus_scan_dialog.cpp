// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/bus_scan_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

#include "connection/bus_scan.h"
#include "connection/link.h"

namespace tavrin {

namespace {
// Runs a bus scan from a dialog and connects to a sensor picked from its results. start posts the
// job with callbacks that hold only a weak reference to the relay; the relay's signals bring
// progress, sensors and the ending back to the window's thread. running_, port_ and
// connectWhenStopped_ hold the state between those events, and updateButtons must follow their
// changes. A sensor chosen in mid-scan is remembered, the scan is stopped, and onEnded makes the
// connection, because the port's name arrives only with the ending.
QString text(const std::optional<long long>& v) { return v ? QString::number(*v) : QString(); }
}  // namespace

BusScanDialog::BusScanDialog(Link& link, QWidget* parent)
    // The scan may hold the last reference on the link thread: the relay is deleted on the
    // window's thread all the same.
    : QDialog(parent), link_(link), relay_(new BusScanRelay, [](BusScanRelay* r) { r->deleteLater(); }) {
  setObjectName("busScan");
  setWindowTitle(tr("Поиск датчиков на шине"));
  auto* layout = new QVBoxLayout(this);
  status_ = new QLabel(this);
  status_->setObjectName("busScanStatus");
  layout->addWidget(status_);
  progress_ = new QProgressBar(this);
  progress_->setObjectName("busScanProgress");
  // The address being asked is in the label above; a percentage in the bar's corner says
  // nothing more.
  progress_->setTextVisible(false);
  layout->addWidget(progress_);
  table_ = new QTableWidget(0, 4, this);
  table_->setObjectName("busScanTable");
  table_->setHorizontalHeaderLabels({tr("Адрес"), tr("Версия ПО"), tr("Уровень"),
                                     tr("Температура")});
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One row at a time, so connectChosen can take the front of the selection as the choice.
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table_);
  // What `tavrin-cli scan --window --passes` offers: a slow adapter needs a wider window.
  auto* settings = new QFormLayout;
  window_ = new QSpinBox(this);
  window_->setObjectName("busScanWindow");
  window_->setRange(0, 1000);
  window_->setSuffix(tr(" мс"));
  window_->setToolTip(tr("Сколько ждать ответа сверх времени передачи. Адаптеру USB, который "
                         "задерживает ответы, нужно больше."));
  settings->addRow(tr("Запас окна тишины:"), window_);
  passes_ = new QSpinBox(this);
  passes_->setObjectName("busScanPasses");
  passes_->setRange(1, 9);
  passes_->setToolTip(tr("Сколько раз спросить адрес, который молчит."));
  settings->addRow(tr("Проходов:"), passes_);
  layout->addLayout(settings);
  auto* buttons = new QHBoxLayout;
  again_ = new QPushButton(tr("Искать"), this);
  again_->setObjectName("busScanAgain");
  connect_ = new QPushButton(tr("Подключить"), this);
  connect_->setObjectName("busScanConnect");
  stop_ = new QPushButton(tr("Стоп"), this);
  stop_->setObjectName("busScanStop");
  buttons->addWidget(again_);
  buttons->addStretch();
  buttons->addWidget(connect_);
  buttons->addWidget(stop_);
  layout->addLayout(buttons);
  resize(460, 420);

  connect(stop_, &QPushButton::clicked, this, [this] { link_.stopBusScan(); });
  connect(again_, &QPushButton::clicked, this, [this] { start(optionsOfForm()); });
  connect(connect_, &QPushButton::clicked, this, &BusScanDialog::connectChosen);
  connect(table_, &QTableWidget::itemSelectionChanged, this, &BusScanDialog::updateButtons);
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { connectChosen(); });
  // The relay lives on the window's thread, so a signal emitted from the link thread is queued and
  // the widgets are touched only here. With the dialog as context, the connection ends with it.
  connect(relay_.get(), &BusScanRelay::progress, this, [this](int address, int from, int to) {
    // The range goes first: QProgressBar ignores a value outside its current range.
    progress_->setRange(from, to);
    progress_->setValue(address);
    status_->setText(tr("Адрес %1").arg(address));
  });
  connect(relay_.get(), &BusScanRelay::found, this, &BusScanDialog::onFound);
  connect(relay_.get(), &BusScanRelay::noise, this, [this](int address) {
    status_->setText(tr("Шум или два датчика на адресе %1").arg(address));
  });
  connect(relay_.get(), &BusScanRelay::ended, this, &BusScanDialog::onEnded);
  updateButtons();
}

BusScanDialog::~BusScanDialog() {
  // Closing the window ends the scan it started.
  if (running_) link_.stopBusScan();
}

BusScanOptions BusScanDialog::optionsOfForm() const {
  // Starts from the options of the last start, so whatever the form has no field for carries over
  // to the new scan.
  BusScanOptions o = options_;
  o.margin = std::chrono::milliseconds(window_->value());
  o.passes = passes_->value();
  return o;
}

bool BusScanDialog::start(const BusScanOptions& options) {
  options_ = options;
  window_->setValue(static_cast<int>(options.margin.count()));
  passes_->setValue(options.passes);
  if (running_) return false;
  // Checked apart from the refused post below, so that a running device search gets its own
  // message and a line in the console.
  if (link_.isBusy()) {
    link_.troubleLine(std::string(kBusScanJobName) + ": отказано, идёт поиск устройства");
    status_->setText(tr("Идёт поиск устройства: поиск на шине не начат"));
    return false;
  }
  // Weak, so a late report finds no relay once the dialog is gone and is dropped. While a callback
  // has it locked, that may be the last reference, and then the relay's deleter runs on the link
  // thread.
  const std::weak_ptr<BusScanRelay> relay = relay_;
  BusScanWatch watch;
  watch.progress = [relay](int address, int from, int to) {
    if (auto r = relay.lock()) emit r->progress(address, from, to);
  };
  watch.found = [relay](const FoundSensor& f) {
    // A sensor may be found without a reading; its level and temperature cells then stay blank, as
    // they do for a single missing value.
    const Reading* reading = f.reading ? &*f.reading : nullptr;
    if (auto r = relay.lock())
      emit r->found(f.address, f.firmware, reading ? text(reading->level) : QString(),
                    reading ? text(reading->temperature) : QString());
  };
  watch.noise = [relay](uint8_t address) {
    if (auto r = relay.lock()) emit r->noise(address);
  };
  watch.ended = [relay](const BusScanResult& result) {
    QString summary;
    switch (result.outcome.ending) {
      case Outcome::NoPort: summary = tr("Нет порта для поиска"); break;
      case Outcome::PortUnopened: summary = tr("Порт не открылся"); break;
      case Outcome::PortFailed: summary = tr("Порт недоступен"); break;
      case Outcome::Stopped: summary = tr("Остановлено"); break;
      default: summary = tr("Поиск завершён"); break;
    }
    summary += tr(": найдено датчиков: %1").arg(result.found.size());
    // The count of silent addresses is shown only for a scan that ran to its end; one cut short
    // has not asked the whole range.
    if (result.outcome == Outcome::Done)
      summary += tr("; не ответили адресов: %1 после проходов: %2").arg(result.silent.size()).arg(result.passes);
    if (result.pagedSensor) summary += tr("; на линии датчик со страничным протоколом");
    if (auto r = relay.lock()) emit r->ended(QString::fromStdString(result.port), summary);
  };
  // Nothing is cleared until the job is accepted, so a refusal leaves the previous results and
  // their port usable. The scan's queued reports cannot overtake the reset below, since they are
  // delivered only after start returns to the event loop.
  if (!link_.post(busScanJob(link_.searchRequest().port, options, std::move(watch)))) {
    status_->setText(tr("Порт занят: поиск на шине не начат"));
    return false;
  }
  running_ = true;
  port_.clear();
  connectWhenStopped_.reset();
  table_->setRowCount(0);
  status_->setText(tr("Поиск…"));
  updateButtons();
  return true;
}

void BusScanDialog::onFound(int address, int firmware, const QString& level, const QString& temperature) {
  const int row = table_->rowCount();
  table_->insertRow(row);
  const QString cells[] = {QString::number(address), QString::number(firmware), level, temperature};
  // The table takes ownership of the items.
  for (int c = 0; c < 4; ++c) table_->setItem(row, c, new QTableWidgetItem(cells[c]));
  // Only the first sensor found is selected automatically, so later ones do not move the
  // technician's choice. The selection change also runs updateButtons, which enables connecting.
  if (row == 0) table_->selectRow(0);
}

void BusScanDialog::onEnded(const QString& port, const QString& summary) {
  running_ = false;
  port_ = port;
  status_->setText(summary);
  // Fills the bar for every ending, a stopped scan included; the summary tells them apart.
  progress_->setValue(progress_->maximum());
  updateButtons();
  if (const auto address = std::exchange(connectWhenStopped_, std::nullopt)) {
    if (!port_.isEmpty() && link_.connectAt(port_.toStdString(), static_cast<uint8_t>(*address))) accept();
  }
}

void BusScanDialog::connectChosen() {
  const auto rows = table_->selectionModel()->selectedRows();
  // A second click or double click is ignored while a choice already waits for the scan to stop.
  if (rows.isEmpty() || connectWhenStopped_) return;
  // Column 0 holds the address as onFound wrote it, so the cells must keep that order.
  const int address = table_->item(rows.front().row(), 0)->text().toInt();
  if (running_) {
    // The technician has seen the sensor they want: the rest of the line can wait.
    connectWhenStopped_ = address;
    status_->setText(tr("Поиск останавливается: подключение к адресу %1").arg(address));
    link_.stopBusScan();
    updateButtons();
    return;
  }
  // start clears the port and onEnded sets it, so it is empty before the first scan has ended and
  // after one that had no port.
  if (port_.isEmpty()) return;
  if (link_.connectAt(port_.toStdString(), static_cast<uint8_t>(address))) accept();
}

void BusScanDialog::updateButtons() {
  // Once a choice is waiting the stop has already been requested, so the button goes dead before
  // the scan has actually ended.
  stop_->setEnabled(running_ && !connectWhenStopped_);
  again_->setEnabled(!running_);
  window_->setEnabled(!running_);
  passes_->setEnabled(!running_);
  connect_->setEnabled(!connectWhenStopped_ && !table_->selectionModel()->selectedRows().isEmpty());
}

}  // namespace tavrin
