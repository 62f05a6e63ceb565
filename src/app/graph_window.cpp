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
#include <QLegendMarker>
#include <QLineSeries>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "logic/file_writer.h"
#include "ui/file_dialog.h"
#include "ui/preferences.h"

namespace tavrin {

namespace {

constexpr qint64 kMinute = 60 * 1000;
const QPen kLevelPen(QColor(0x1f, 0x6f, 0xc5), 2);
const QPen kTemperaturePen(QColor(0xd0, 0x60, 0x20), 1);
const QPen kStablePen(QColor(0x20, 0xa0, 0x40), 6);
const QPen kCntPen(QColor(0x80, 0x80, 0x80), 1);

// The lowest and highest y of some stretches, with a little room; 0..1 when there are none.
// Whole-number readings get whole-number ends, on a round step that the ticks then follow.
struct AxisRange {
  double lo = 0, hi = 1;
  double step = 0;  // 0: the values are not all whole; the axis spaces its own ticks
};

// The two ends start at opposite extremes, so the first point replaces both. Whole readings from
// 100 to 200 get a room of 5, giving 95..205; that span of 110 needs a step of 20, and the ends
// move out to 80 and 220.
AxisRange rangeOf(const std::vector<std::vector<QPointF>>& stretches) {
  double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
  bool whole = true;
  for (const auto& s : stretches)
    for (const QPointF& p : s) {
      lo = std::min(lo, p.y());
      hi = std::max(hi, p.y());
      // One fractional value anywhere is enough to give up whole-number ticks for the axis.
      whole = whole && std::floor(p.y()) == p.y();
    }
  // The ends are still crossed only when no point was seen; going on would compute a span from the
  // two extremes.
  if (lo > hi) return {0, 1, 1};
  // At least 1, so that a flat line still gets an axis with some height: a constant 7 is shown on
  // 6..8.
  const double room = std::max(1.0, (hi - lo) * 0.05);
  lo -= room;
  hi += room;
  if (!whole) return {lo, hi, 0};
  // 1, 2 or 5 times a power of ten, for at most about eight intervals.
  const auto roundStep = [span = hi - lo] {
    // Candidates grow from 1, so the first that fits is the smallest, and the step is never a
    // fraction.
    for (double decade = 1;; decade *= 10)
      for (double m : {1.0, 2.0, 5.0})
        if (span / (m * decade) <= 8) return m * decade;
  };
  const double step = roundStep();
  // Rounding outwards keeps the readings and their room inside the axis. It can add part of an
  // interval at each end, so there may be nine intervals instead of eight.
  return {std::floor(lo / step) * step, std::ceil(hi / step) * step, step};
}

// The same axis can change between whole and fractional readings from one redraw to the next, so
// both branches set the tick type and the label format again.
void applyRange(QValueAxis* axis, const AxisRange& r) {
  axis->setRange(r.lo, r.hi);
  if (r.step > 0) {
    axis->setTickType(QValueAxis::TicksDynamic);
    // The low end is a multiple of the step, so ticks counted from it fall on round numbers and
    // the last one meets the high end.
    axis->setTickAnchor(r.lo);
    axis->setTickInterval(r.step);
    axis->setLabelFormat(QStringLiteral("%.0f"));
  } else {
    axis->setTickType(QValueAxis::TicksFixed);
    axis->setLabelFormat(QStringLiteral("%g"));
  }
}

}  // namespace

// The order matters: the axes join the chart before addLine attaches series to them, and each pool
// gets its first series before redraw fills it. The signals are connected only after the
// remembered span is set, so a single redraw at the end draws the finished window.
GraphWindow::GraphWindow(const ReadingHistory& history, QWidget* parent) : QWidget(parent, Qt::Window), history_(history) {
  setObjectName("graphWindow");
  setWindowTitle(tr("График показаний"));
  resize(900, 520);

  chart_ = new QChart;
  // One entry per kind of line: the stable band says what it is.
  chart_->legend()->setVisible(true);
  chart_->legend()->setAlignment(Qt::AlignBottom);
  time_ = new QDateTimeAxis;
  time_->setFormat("HH:mm:ss");
  time_->setTitleText(tr("Время, ч:мин:с"));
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

  // The view takes ownership of the chart, and the chart of its axes and series, so nothing here
  // deletes them.
  view_ = new QChartView(chart_, this);
  view_->setObjectName("graphView");
  view_->setRenderHint(QPainter::Antialiasing, false);
  // Mouse events go to the viewport, not to the view itself, and without tracking they come only
  // while a button is held. The pointer's label needs both this and the filter.
  view_->viewport()->setMouseTracking(true);
  view_->viewport()->installEventFilter(this);

  span_ = new QComboBox(this);
  span_->setObjectName("graphSpan");
  // The order follows Span: the index is cast to it and back.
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

  // The first line of each kind stands in the legend from the start, even before a reading.
  addLine(levelSeries_, level_, kLevelPen, tr("Уровень"));
  // Each pool needs this first series for good: fill copies the pen and the name from it whenever
  // more stretches come.
  addLine(temperatureSeries_, temperature_, kTemperaturePen, tr("Температура"));
  addLine(stableSeries_, level_, kStablePen, tr("Показания стабильны"));
  addLine(cntSeries_, cnt_, kCntPen, QStringLiteral("CNT"));
  // addLine hides the legend entry of later series only, so the first CNT line is hidden here;
  // redraw shows it along with the check box.
  chart_->legend()->markers(cntSeries_.front()).front()->setVisible(false);

  // A remembered index outside the list is ignored, which leaves the first entry chosen.
  if (const auto span = preferences::graphSpan(); span && *span >= 0 && *span < span_->count())
    span_->setCurrentIndex(*span);
  // This signal comes for changes by code as well as by hand. setSpan then finds the box already
  // at the index and only redraws.
  connect(span_, &QComboBox::currentIndexChanged, this, [this](int i) { setSpan(static_cast<Span>(i)); });
  // Remembered for the next run when the technician picks it, not when a caller sets it.
  connect(span_, &QComboBox::activated, this, [](int i) { preferences::rememberGraphSpan(i); });
  connect(pause_, &QCheckBox::toggled, this, &GraphWindow::setPaused);
  connect(showCnt_, &QCheckBox::toggled, this, [this] { redraw(); });
  connect(png, &QPushButton::clicked, this, [this] { exportAsked(true); });
  connect(csv, &QPushButton::clicked, this, [this] { exportAsked(false); });
  redraw();
  if (parent) placeOnScreenOf(*parent);
}

void GraphWindow::placeOnScreenOf(const QWidget& anchor) {
  // Left to itself, a new window opens on the primary screen, which need not be the one the
  // technician is looking at: centred over the main window, kept within that screen.
  const QWidget* top = anchor.window();
  QScreen* screen = top->screen();
  if (!screen) return;
  setScreen(screen);
  const QRect room = screen->availableGeometry();
  // This window has no frame yet: the main window's tells how much a frame adds.
  const QRect outer = top->frameGeometry(), inner = top->geometry();
  // What the frame adds on each side: a frame that starts 30 pixels above the contents gives a top
  // margin of 30.
  const QMargins decor(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                       outer.bottom() - inner.bottom());
  // Cut to the screen's room, frame included. The clamps below rely on it, since their upper bound
  // must not fall under the lower one.
  QRect frame(QPoint(), (size().grownBy(decor)).boundedTo(room.size()));
  frame.moveCenter(outer.center());
  // QRect's right edge is left + width - 1, hence the + 1: with room from 0 to 1919 and a frame
  // 902 wide, the left edge may go up to 1018.
  frame.moveLeft(std::clamp(frame.left(), room.left(), room.right() + 1 - frame.width()));
  frame.moveTop(std::clamp(frame.top(), room.top(), room.bottom() + 1 - frame.height()));
  // resize counts the contents without the frame while move places the frame's corner, so the
  // margins come off here only.
  resize(frame.size().shrunkBy(decor));
  move(frame.topLeft());
}

// A caller's new span changes the box, whose signal calls this again; the comparison stops it
// there. During a pause redraw returns early, so the new span shows once the pause ends.
void GraphWindow::setSpan(Span span) {
  if (span_->currentIndex() != static_cast<int>(span)) span_->setCurrentIndex(static_cast<int>(span));
  redraw();
}

void GraphWindow::setPaused(bool paused) {
  // The check box holds the state. Setting it comes back here through its signal, and the
  // comparison ends that round.
  if (pause_->isChecked() != paused) pause_->setChecked(paused);
  // Paused, the view stays where it is and can be dragged out to look closer.
  view_->setRubberBand(paused ? QChartView::HorizontalRubberBand : QChartView::NoRubberBand);
  // Redrawing sets the time axis anew, so a stretch dragged out during the pause gives way to the
  // chosen span.
  if (!paused) redraw();
}

bool GraphWindow::paused() const { return pause_->isChecked(); }

QLineSeries* GraphWindow::addLine(std::vector<QLineSeries*>& pool, QValueAxis* axis, const QPen& pen,
                                  const QString& name) {
  auto* s = new QLineSeries;
  s->setPen(pen);
  s->setUseOpenGL(false);
  s->setName(name);
  // The series has to be in the chart before it can be attached to the chart's axes or have a
  // legend marker to hide.
  chart_->addSeries(s);
  s->attachAxis(time_);
  s->attachAxis(axis);
  // The rest of a kind's stretches repeat the first one's legend entry: not shown.
  if (!pool.empty())
    for (QLegendMarker* m : chart_->legend()->markers(s)) m->setVisible(false);
  pool.push_back(s);
  return s;
}

// Pools grow and never shrink: with three series and one stretch, the first is replaced and the
// other two are emptied, ready for a later redraw. The pool must not be empty, as its front is the
// pattern for new lines.
void GraphWindow::fill(std::vector<QLineSeries*>& pool, const std::vector<std::vector<QPointF>>& stretches,
                       QValueAxis* axis) {
  while (pool.size() < stretches.size()) addLine(pool, axis, pool.front()->pen(), pool.front()->name());
  for (std::size_t i = 0; i < pool.size(); ++i) {
    if (i < stretches.size())
      pool[i]->replace(QList<QPointF>(stretches[i].begin(), stretches[i].end()));
    else if (pool[i]->count() > 0)
      pool[i]->clear();
  }
}

// Works out the time range, fetches reduced points for it, fills the pools and then fits the axes
// to what was fetched.
void GraphWindow::redraw() {
  // Both ends are 0 until the first drawing, so a pause cannot keep the chart from being drawn
  // once.
  if (paused() && frozenTo_ > frozenFrom_) return;
  // The range ends at the newest reading, not at the present moment, so it stands still when
  // readings stop. With no readings it is the five minutes up to now.
  qint64 to = history_.empty() ? QDateTime::currentMSecsSinceEpoch() : history_.lastMs();
  qint64 from = history_.empty() ? to - 5 * kMinute : history_.firstMs();
  switch (static_cast<Span>(span_->currentIndex())) {
    // The later of the two starts wins: a session two minutes old fills the width instead of
    // leaving three minutes blank.
    case Span::FiveMinutes: from = std::max(from, to - 5 * kMinute); break;
    case Span::ThirtyMinutes: from = std::max(from, to - 30 * kMinute); break;
    case Span::Session: break;
  }
  // A single reading has the same first and last time; it gets the ten seconds before it. This
  // also keeps the saved range non-empty, which the pause test above relies on.
  if (to - from < 10 * 1000) from = to - 10 * 1000;
  frozenFrom_ = from;
  frozenTo_ = to;
  // No more points than the pixels can show.
  const int columns = std::max(50, view_->width());
  const auto level = history_.reduced(ReadingHistory::Series::Level, from, to, columns);
  const auto temperature = history_.reduced(ReadingHistory::Series::Temperature, from, to, columns);
  fill(levelSeries_, level, level_);
  fill(temperatureSeries_, temperature, temperature_);
  std::vector<std::vector<QPointF>> cnt;
  // Left empty when the box is off, so that fill clears the lines drawn earlier.
  if (showCnt_->isChecked()) cnt = history_.reduced(ReadingHistory::Series::Cnt, from, to, columns);
  fill(cntSeries_, cnt, cnt_);
  cnt_->setVisible(showCnt_->isChecked());
  chart_->legend()->markers(cntSeries_.front()).front()->setVisible(showCnt_->isChecked());

  const QString unit = QString::fromStdString(history_.unit());
  level_->setTitleText(unit.isEmpty() ? tr("Уровень") : tr("Уровень, %1").arg(unit));
  // Kept in a variable because the stable band is drawn at this range's low end and has to move
  // with it.
  const AxisRange levelRange = rangeOf(level);
  applyRange(level_, levelRange);
  applyRange(temperature_, rangeOf(temperature));
  // Without CNT points the axis keeps its last range.
  if (!cnt.empty()) applyRange(cnt_, rangeOf(cnt));
  // The stable stretches: a green band along the bottom of the level axis.
  std::vector<std::vector<QPointF>> stable;
  for (const auto& [a, b] : history_.stableStretches(from, to))
    stable.push_back({QPointF(a, levelRange.lo), QPointF(b, levelRange.lo)});
  fill(stableSeries_, stable, level_);
  time_->setRange(QDateTime::fromMSecsSinceEpoch(from), QDateTime::fromMSecsSinceEpoch(to));
}

// Picks the reading nearest to the time; the points must be in order of time for the binary
// search.
QString GraphWindow::describeAt(qint64 ms) const {
  const auto& points = history_.points();
  if (points.empty()) return {};
  auto it = std::lower_bound(points.begin(), points.end(), ms, [](const HistoryPoint& p, qint64 t) { return p.ms < t; });
  // A time after the last reading takes the last one.
  if (it == points.end()) --it;
  // The earlier neighbour wins only when strictly nearer: with readings at 1000 and 3000, 1900
  // gives the first and 2000 the second.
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
    // From viewport pixels to the scene, then to axis values. Only x is used, in milliseconds
    // since the epoch, and the time axis is common to all lines.
    const QPointF value = chart_->mapToValue(view_->mapToScene(move->pos()));
    pointer_->setText(describeAt(static_cast<qint64>(value.x())));
  }
  // The move is not swallowed, so the view still gets it for the rubber band.
  return QWidget::eventFilter(watched, event);
}

// The number of points asked for depends on the view's width, so a new size fetches them again.
void GraphWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!paused()) redraw();
}

QString GraphWindow::exportPng(const QString& path) {
  // Into memory first: the image goes to the disk through the file writer, whole or not at all.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // Grabs the view as it stands, at its present size and with any stretch dragged out during a
  // pause; the buttons and the pointer's label are not in the picture.
  if (!view_->grab().save(&buffer, "PNG")) return tr("Снимок графика не получился.");
  return writeWholeFile(path, png);
}

// Made from the history and not from the drawn points, so the span, the pause and the CNT box do
// not limit it.
QString GraphWindow::exportCsv(const QString& path) const { return writeWholeFile(path, historyCsv(history_)); }

void GraphWindow::exportAsked(bool png) {
  const QString path = askSaveFile(this, {tr("Сохранить график"), preferences::Folder::GraphExport,
                                          png ? tr("график.png") : tr("показания.csv"),
                                          png ? QStringLiteral("PNG (*.png)") : QStringLiteral("CSV (*.csv)"),
                                          png ? QStringLiteral("png") : QStringLiteral("csv")});
  // Without a path nothing is written and no message appears.
  if (path.isEmpty()) return;
  const QString why = png ? exportPng(path) : exportCsv(path);
  if (!why.isEmpty()) QMessageBox::warning(this, tr("Сохранить график"), tr("График не сохранён: %1").arg(why));
}

}  // namespace tavrin
