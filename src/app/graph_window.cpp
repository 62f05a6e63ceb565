// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_window.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "logic/file_writer.h"
#include "ui/file_dialog.h"
#include "ui/preferences.h"

namespace tavrin {

namespace {

constexpr qint64 kMinute = 60 * 1000;

// The lowest and highest y of some stretches, with a little room; 0..1 when there are none.
std::pair<double, double> rangeOf(const std::vector<std::vector<QPointF>>& stretches) {
  double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
  for (const auto& s : stretches)
    for (const QPointF& p : s) {
      lo = std::min(lo, p.y());
      hi = std::max(hi, p.y());
    }
  if (lo > hi) return {0, 1};
  const double room = std::max(1.0, (hi - lo) * 0.05);
  return {lo - room, hi + room};
}

}  // namespace

GraphWindow::GraphWindow(const ReadingHistory& history, QWidget* parent) : QWidget(parent, Qt::Window), history_(history) {
  setObjectName("graphWindow");
  setWindowTitle(tr("График показаний"));
  resize(900, 520);

  chart_ = new QChart;
  chart_->legend()->setVisible(false);
  time_ = new QDateTimeAxis;
  time_->setFormat("HH:mm:ss");
  level_ = new QValueAxis;
  level_->setTitleText(tr("Уровень"));
  temperature_ = new QValueAxis;
  temperature_->setTitleText(tr("Температура, °C"));
  cnt_ = new QValueAxis;
  cnt_->setTitleText(QStringLiteral("CNT"));
  cnt_->setVisible(false);
  chart_->addAxis(time_, Qt::AlignBottom);
  chart_->addAxis(level_, Qt::AlignLeft);
  chart_->addAxis(temperature_, Qt::AlignRight);
  chart_->addAxis(cnt_, Qt::AlignRight);

  view_ = new QChartView(chart_, this);
  view_->setObjectName("graphView");
  view_->setRenderHint(QPainter::Antialiasing, false);
  view_->viewport()->setMouseTracking(true);
  view_->viewport()->installEventFilter(this);

  span_ = new QComboBox(this);
  span_->setObjectName("graphSpan");
  span_->addItems({tr("5 мин"), tr("30 мин"), tr("Вся сессия")});
  pause_ = new QCheckBox(tr("Пауза"), this);
  pause_->setObjectName("graphPause");
  showCnt_ = new QCheckBox(QStringLiteral("CNT"), this);
  showCnt_->setObjectName("graphCnt");
  auto* png = new QPushButton(QStringLiteral("PNG…"), this);
  auto* csv = new QPushButton(QStringLiteral("CSV…"), this);
  pointer_ = new QLabel(this);
  pointer_->setObjectName("graphPointer");

  auto* bar = new QHBoxLayout;
  bar->addWidget(span_);
  bar->addWidget(pause_);
  bar->addWidget(showCnt_);
  bar->addStretch();
  bar->addWidget(png);
  bar->addWidget(csv);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(view_, 1);
  layout->addWidget(pointer_);

  if (const auto span = preferences::graphSpan(); span && *span >= 0 && *span < span_->count())
    span_->setCurrentIndex(*span);
  connect(span_, &QComboBox::currentIndexChanged, this, [this](int i) { setSpan(static_cast<Span>(i)); });
  // Remembered for the next run when the technician picks it, not when a caller sets it.
  connect(span_, &QComboBox::activated, this, [](int i) { preferences::rememberGraphSpan(i); });
  connect(pause_, &QCheckBox::toggled, this, &GraphWindow::setPaused);
  connect(showCnt_, &QCheckBox::toggled, this, [this] { redraw(); });
  connect(png, &QPushButton::clicked, this, [this] { exportAsked(true); });
  connect(csv, &QPushButton::clicked, this, [this] { exportAsked(false); });
  redraw();
}

void GraphWindow::setSpan(Span span) {
  if (span_->currentIndex() != static_cast<int>(span)) span_->setCurrentIndex(static_cast<int>(span));
  redraw();
}

void GraphWindow::setPaused(bool paused) {
  if (pause_->isChecked() != paused) pause_->setChecked(paused);
  // Paused, the view stays where it is and can be dragged out to look closer.
  view_->setRubberBand(paused ? QChartView::HorizontalRubberBand : QChartView::NoRubberBand);
  if (!paused) redraw();
}

bool GraphWindow::paused() const { return pause_->isChecked(); }

void GraphWindow::fill(std::vector<QLineSeries*>& pool, const std::vector<std::vector<QPointF>>& stretches,
                       QValueAxis* axis, const QPen& pen) {
  while (pool.size() < stretches.size()) {
    auto* s = new QLineSeries;
    s->setPen(pen);
    s->setUseOpenGL(false);
    chart_->addSeries(s);
    s->attachAxis(time_);
    s->attachAxis(axis);
    pool.push_back(s);
  }
  for (std::size_t i = 0; i < pool.size(); ++i) {
    if (i < stretches.size())
      pool[i]->replace(QList<QPointF>(stretches[i].begin(), stretches[i].end()));
    else if (pool[i]->count() > 0)
      pool[i]->clear();
  }
}

void GraphWindow::redraw() {
  if (paused() && frozenTo_ > frozenFrom_) return;
  qint64 to = history_.empty() ? QDateTime::currentMSecsSinceEpoch() : history_.lastMs();
  qint64 from = history_.empty() ? to - 5 * kMinute : history_.firstMs();
  switch (static_cast<Span>(span_->currentIndex())) {
    case Span::FiveMinutes: from = std::max(from, to - 5 * kMinute); break;
    case Span::ThirtyMinutes: from = std::max(from, to - 30 * kMinute); break;
    case Span::Session: break;
  }
  if (to - from < 10 * 1000) from = to - 10 * 1000;
  frozenFrom_ = from;
  frozenTo_ = to;
  // No more points than the pixels can show.
  const int columns = std::max(50, view_->width());
  const auto level = history_.reduced(ReadingHistory::Series::Level, from, to, columns);
  const auto temperature = history_.reduced(ReadingHistory::Series::Temperature, from, to, columns);
  fill(levelSeries_, level, level_, QPen(QColor(0x1f, 0x6f, 0xc5), 2));
  fill(temperatureSeries_, temperature, temperature_, QPen(QColor(0xd0, 0x60, 0x20), 1));
  std::vector<std::vector<QPointF>> cnt;
  if (showCnt_->isChecked()) cnt = history_.reduced(ReadingHistory::Series::Cnt, from, to, columns);
  fill(cntSeries_, cnt, cnt_, QPen(QColor(0x80, 0x80, 0x80), 1));
  cnt_->setVisible(showCnt_->isChecked());

  const auto [lo, hi] = rangeOf(level);
  level_->setRange(lo, hi);
  const auto [tlo, thi] = rangeOf(temperature);
  temperature_->setRange(tlo, thi);
  if (!cnt.empty()) {
    const auto [clo, chi] = rangeOf(cnt);
    cnt_->setRange(clo, chi);
  }
  // The stable stretches: a green band along the bottom of the level axis.
  std::vector<std::vector<QPointF>> stable;
  for (const auto& [a, b] : history_.stableStretches(from, to)) stable.push_back({QPointF(a, lo), QPointF(b, lo)});
  fill(stableSeries_, stable, level_, QPen(QColor(0x20, 0xa0, 0x40), 6));
  time_->setRange(QDateTime::fromMSecsSinceEpoch(from), QDateTime::fromMSecsSinceEpoch(to));
}

QString GraphWindow::describeAt(qint64 ms) const {
  const auto& points = history_.points();
  if (points.empty()) return {};
  auto it = std::lower_bound(points.begin(), points.end(), ms, [](const HistoryPoint& p, qint64 t) { return p.ms < t; });
  if (it == points.end()) --it;
  if (it != points.begin() && ms - (it - 1)->ms < it->ms - ms) --it;
  QString text = QDateTime::fromMSecsSinceEpoch(it->ms).toString("HH:mm:ss");
  if (it->hasLevel) text += tr("  уровень %1").arg(static_cast<double>(it->level));
  if (it->hasTemperature) text += tr("  температура %1 °C").arg(static_cast<double>(it->temperature));
  text += QStringLiteral("  CNT %1").arg(it->cnt);
  if (it->stable) text += tr("  стабилизирован");
  return text;
}

bool GraphWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_->viewport() && event->type() == QEvent::MouseMove) {
    const auto* move = static_cast<QMouseEvent*>(event);
    const QPointF value = chart_->mapToValue(view_->mapToScene(move->pos()));
    pointer_->setText(describeAt(static_cast<qint64>(value.x())));
  }
  return QWidget::eventFilter(watched, event);
}

void GraphWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!paused()) redraw();
}

QString GraphWindow::exportPng(const QString& path) {
  // Into memory first: the image goes to the disk through the file writer, whole or not at all.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!view_->grab().save(&buffer, "PNG")) return tr("Снимок графика не получился.");
  return writeWholeFile(path, png);
}

QString GraphWindow::exportCsv(const QString& path) const {
  QByteArray out = "time,level,temperature,cnt,stabilised\n";
  for (const HistoryPoint& p : history_.points()) {
    out += readingTime(p.ms).toUtf8() + ',' + (p.hasLevel ? QByteArray::number(static_cast<double>(p.level)) : "") + ',' +
           (p.hasTemperature ? QByteArray::number(static_cast<double>(p.temperature)) : "") + ',' +
           QByteArray::number(p.cnt) + ',' + (p.stable ? "1" : "0") + '\n';
  }
  return writeWholeFile(path, out);
}

void GraphWindow::exportAsked(bool png) {
  const QString path = askSaveFile(this, {tr("Сохранить график"), preferences::Folder::GraphExport,
                                          png ? tr("график.png") : tr("показания.csv"),
                                          png ? QStringLiteral("PNG (*.png)") : QStringLiteral("CSV (*.csv)"),
                                          png ? QStringLiteral("png") : QStringLiteral("csv")});
  if (path.isEmpty()) return;
  const QString why = png ? exportPng(path) : exportCsv(path);
  if (!why.isEmpty()) QMessageBox::warning(this, tr("Сохранить график"), tr("График не сохранён: %1").arg(why));
}

}  // namespace tavrin
