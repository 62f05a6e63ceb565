// SPDX-License-Identifier: GPL-3.0-or-later
// The taring graph: two axes with arrowheads and the segments drawn so far, kept until
// the program ends.
#pragma once

#include <QWidget>
#include <vector>

#include "logic/taring.h"

namespace tavrin {

class TaringGraph : public QWidget {
  Q_OBJECT

 public:
  explicit TaringGraph(QWidget* parent = nullptr);

  void addSegment(const GraphSegment& segment);
  // Every segment drawn, in order; none is ever taken away.
  const std::vector<GraphSegment>& segments() const { return segments_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<GraphSegment> segments_;
};

}  // namespace tavrin
