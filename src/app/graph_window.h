// SPDX-License-Identifier: GPL-3.0-or-later
// "График показаний…": the readings of the session over time, in a window of its own. The
// level (the percentage for a PagedAnalog sensor) and the temperature on a second axis, one
// point per accepted poll, CNT on request, the stretches where the reading counted as stable
// marked; spans of 5 min, 30 min and the whole session; a pause that stops following; the
// value and time under the pointer; export to PNG and CSV. It sends nothing on the line.
#pragma once

#include <QWidget>
#include <vector>

#include "logic/reading_history.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineSeries;
class QChart;
class QChartView;
class QDateTimeAxis;
class QValueAxis;

namespace tavrin {

class GraphWindow : public QWidget {
  Q_OBJECT

 public:
  enum class Span { FiveMinutes, ThirtyMinutes, Session };

  // `history` is the session's, kept by the main window; it outlives this window.
  explicit GraphWindow(const ReadingHistory& history, QWidget* parent = nullptr);

  // Draws the history again (a reading came, a span was chosen, the window was resized).
  void redraw();
  // Puts the window on the screen that shows `anchor`'s window, over it.
  void placeOnScreenOf(const QWidget& anchor);
  void setSpan(Span span);
  void setPaused(bool paused);
  bool paused() const;
  // What the pointer shows at a time on the x axis.
  QString describeAt(qint64 ms) const;
  // Each writes its file whole, or leaves an earlier one as it was; empty on success,
  // otherwise why.
  QString exportPng(const QString& path);
  QString exportCsv(const QString& path) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // One more line of a kind in `pool`; only the first of each kind has a legend entry.
  QLineSeries* addLine(std::vector<QLineSeries*>& pool, QValueAxis* axis, const QPen& pen, const QString& name);
  // Enough series in `pool` for `stretches`, each showing one stretch; the rest empty.
  void fill(std::vector<QLineSeries*>& pool, const std::vector<std::vector<QPointF>>& stretches, QValueAxis* axis);
  void exportAsked(bool png);

  const ReadingHistory& history_;
  QChart* chart_ = nullptr;
  QChartView* view_ = nullptr;
  QDateTimeAxis* time_ = nullptr;
  QValueAxis* level_ = nullptr;
  QValueAxis* temperature_ = nullptr;
  QValueAxis* cnt_ = nullptr;
  std::vector<QLineSeries*> levelSeries_, temperatureSeries_, cntSeries_, stableSeries_;
  QComboBox* span_ = nullptr;
  QCheckBox* pause_ = nullptr;
  QCheckBox* showCnt_ = nullptr;
  QLabel* pointer_ = nullptr;
  qint64 frozenFrom_ = 0, frozenTo_ = 0;
};

}  // namespace tavrin
