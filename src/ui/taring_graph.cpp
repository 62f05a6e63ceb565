// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/taring_graph.h"

#include <QPainter>
#include <QPolygonF>

namespace tavrin {

namespace {

constexpr qreal kLineWidth = 2;
// Arrowhead: 10 px from the tip back to its wings, 8 px to where it meets the line, wings
// 3 px out to each side.
constexpr qreal kArrowLength = 10, kArrowNeck = 8, kArrowWing = 3;

// A line from `from` to `tip` with a filled arrowhead at the tip.
void arrow(QPainter& p, QPointF from, QPointF tip) {
  const QLineF line(from, tip);
  const QPointF along = (from - tip) / line.length();
  const QPointF across(-along.y(), along.x());
  const QPointF neck = tip + along * kArrowNeck;
  p.drawLine(from, neck);
  const QPolygonF head{tip, tip + along * kArrowLength + across * kArrowWing, neck,
                       tip + along * kArrowLength - across * kArrowWing};
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPolygon(head);
  p.restore();
}

}  // namespace

TaringGraph::TaringGraph(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet(QStringLiteral("background: white;"));
}

void TaringGraph::addSegment(const GraphSegment& segment) {
  segments_.push_back(segment);
  update();
}

void TaringGraph::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(Qt::black, kLineWidth, Qt::SolidLine, Qt::FlatCap));
  arrow(p, {3, 180}, {3, 0});      // litres, upwards
  arrow(p, {0, 180}, {185, 180});  // level, to the right
  for (const GraphSegment& s : segments_) {
    p.setPen(QPen(QColor(QString::fromLatin1(s.colour.data(), static_cast<qsizetype>(s.colour.size()))), kLineWidth));
    p.drawLine(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2));
  }
}

}  // namespace tavrin
