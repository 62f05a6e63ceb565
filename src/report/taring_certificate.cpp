// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/taring_certificate.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <set>

#include "logic/file_writer.h"

namespace tavrin {

namespace {

// The certificate's texts; both the window's and tavrin-cli's catalogues carry them.
const char* const kContext = "tavrin::TaringCertificate";
// Translation tools cannot collect a text passed at run time, so callers wrap each literal in
// QT_TRANSLATE_NOOP, which returns it unchanged. The context named there must equal kContext, or
// the lookup misses and the source text is printed.
QString T(const char* text) { return QCoreApplication::translate(kContext, text); }

constexpr int kDpi = 300;
// Millimetres to the writer's device pixels.
constexpr double mm(double v) { return v * kDpi / 25.4; }

const QColor kMarked(0xc0, 0x00, 0x00);
const QColor kLine(0x00, 0x62, 0xae);
const QColor kGrid(0xc8, 0xc8, 0xc8);

QString orDash(const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral("—") : s.trimmed(); }

QString stableText(const std::optional<bool>& s) {
  if (!s) return QStringLiteral("—");
  return *s ? T(QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "да")) : T(QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "нет"));
}

QString timeText(const std::optional<qint64>& ms) {
  return ms ? QDateTime::fromMSecsSinceEpoch(*ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("—");
}

// Steps of 1, 2 or 5 times a power of ten giving about `wanted` intervals over `span`.
double niceStep(double span, int wanted) {
  if (!(span > 0)) return 1;
  // Span 3890 with 8 wanted: raw is 486.25, power is 100, and the first multiple not below raw is
  // 5, so the step is 500. Rounding up keeps the step from giving more than `wanted` intervals
  // across the span.
  const double raw = span / wanted;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * power) return m * power;
  return 10 * power;
}

// Ten significant digits hide the error of repeated adding: 0.2 added three times is
// 0.6000000000000001 and prints as 0.6.
QString tickText(double v) { return QString::number(v, 'g', 10); }

// Keeps a writing position `y`, in device pixels from the top of the printable area, and moves it
// down as lines are drawn. Callers move y too: to set texts side by side they save it, call
// line(), put it back and call line() again with another x. The writer must outlive this object,
// whose painter draws on it.
class Pages {
 public:
  explicit Pages(QPdfWriter& writer) : writer_(writer), painter_(&writer) {
    // Creating the painter has already started the document, so resolution and page layout must be
    // set on the writer beforehand; the sizes read here serve for later pages too.
    width_ = writer.width();
    height_ = writer.height();
  }
  QPainter& p() { return painter_; }
  double width() const { return width_; }
  double y = 0;

  void setFont(double points, bool bold = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    painter_.setFont(f);
  }
  // Metrics are taken against the writer, since the same point size measures differently at a
  // screen's resolution. The result follows the current font, so call setFont first.
  double lineHeight() const { return QFontMetricsF(painter_.font(), &writer_).height() * 1.25; }
  // A new page when `needed` no longer fits on this one.
  void ensure(double needed) {
    if (y + needed <= height_) return;
    writer_.newPage();
    y = 0;
  }
  void line(const QString& text, double x = 0) {
    ensure(lineHeight());
    // drawText takes the baseline; adding the ascent makes y the top of the line.
    painter_.drawText(QPointF(x, y + QFontMetricsF(painter_.font(), &writer_).ascent()), text);
    y += lineHeight();
  }

 private:
  QPdfWriter& writer_;
  QPainter painter_;
  double width_ = 0;
  double height_ = 0;
};

// Draws within graphHeight from the current y, then moves y past it. It does not ask for a new
// page, so the caller must have that much room left.
void drawGraph(Pages& pages, const CertificateInput& in, double graphHeight) {
  QPainter& p = pages.p();
  const auto& e = in.entries;
  const std::vector<std::size_t> markedList = notRisingRows(e);
  const std::set<std::size_t> marked(markedList.begin(), markedList.end());
  pages.setFont(9);
  const QFontMetricsF fm(p.font(), p.device());
  const double left = fm.horizontalAdvance(QStringLiteral("000000")) + mm(8);
  // Axis numbers have their baseline one font height below the frame and the axis title 2.2
  // heights below; three heights leave room for both.
  const double bottomRoom = fm.height() * 3;
  const QRectF area(left, pages.y + fm.height(), pages.width() - left - mm(4), graphHeight - bottomRoom - fm.height());

  // With no rows the axes run from 0 to 1. maxLitres never drops below 1, which keeps the litres
  // axis from collapsing when the rows hold 0 litres.
  long long minLevel = 0, maxLevel = 1, maxLitres = 1;
  if (!e.empty()) {
    minLevel = e.front().level;
    maxLevel = e.front().level;
    for (const auto& r : e) {
      minLevel = std::min(minLevel, r.level);
      maxLevel = std::max(maxLevel, r.level);
      maxLitres = std::max(maxLitres, r.litres);
    }
  }
  // Levels 120 to 4010 give a step of 500, and rounding outward makes the axis 0 to 4500, so both
  // end points lie within the frame's width.
  const double xStep = niceStep(static_cast<double>(std::max(1LL, maxLevel - minLevel)), 8);
  const double x0 = std::floor(static_cast<double>(minLevel) / xStep) * xStep;
  double x1 = std::ceil(static_cast<double>(maxLevel) / xStep) * xStep;
  // When all levels are equal and already a multiple of the step, x0 and x1 round to the same
  // value; without widening, at() would divide by zero.
  if (x1 <= x0) x1 = x0 + xStep;
  const double yStep = niceStep(static_cast<double>(maxLitres), 8);
  double y1 = std::ceil(static_cast<double>(maxLitres) / yStep) * yStep;
  if (y1 <= 0) y1 = yStep;
  const auto at = [&](double level, double litres) {
    return QPointF(area.left() + (level - x0) / (x1 - x0) * area.width(), area.bottom() - litres / y1 * area.height());
  };

  // The grid and its numbers.
  p.setPen(QPen(kGrid, mm(0.15)));
  // The half step lets the last line through when repeated adding ends slightly above x1.
  for (double x = x0; x <= x1 + xStep / 2; x += xStep) {
    p.drawLine(at(x, 0), at(x, y1));
    const QString t = tickText(x);
    p.setPen(Qt::black);
    p.drawText(QPointF(at(x, 0).x() - fm.horizontalAdvance(t) / 2, area.bottom() + fm.height()), t);
    p.setPen(QPen(kGrid, mm(0.15)));
  }
  for (double v = 0; v <= y1 + yStep / 2; v += yStep) {
    p.drawLine(at(x0, v), at(x1, v));
    const QString t = tickText(v);
    p.setPen(Qt::black);
    p.drawText(QPointF(area.left() - fm.horizontalAdvance(t) - mm(1.5), at(x0, v).y() + fm.ascent() / 2.5), t);
    p.setPen(QPen(kGrid, mm(0.15)));
  }
  p.setPen(QPen(Qt::black, mm(0.35)));
  p.drawRect(area);
  const QString unit = in.levelUnit.isEmpty() ? QStringLiteral("N") : in.levelUnit;
  const QString xTitle = T(QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "Уровень, %1")).arg(unit);
  p.drawText(QPointF(area.center().x() - fm.horizontalAdvance(xTitle) / 2, area.bottom() + fm.height() * 2.2), xTitle);
  const QString yTitle = T(QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "Литры, л"));
  p.drawText(QPointF(area.left(), area.top() - fm.descent() - mm(1)), yTitle);

  // The table's line and its rows; a row whose level did not rise stands out.
  if (!e.empty()) {
    // Points are joined in table order, not sorted by level, so a falling level shows as the line
    // turning back to the left.
    QPainterPath path(at(static_cast<double>(e.front().level), static_cast<double>(e.front().litres)));
    for (std::size_t i = 1; i < e.size(); ++i) path.lineTo(at(static_cast<double>(e[i].level), static_cast<double>(e[i].litres)));
    p.setPen(QPen(kLine, mm(0.5)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    for (std::size_t i = 0; i < e.size(); ++i) {
      const QPointF c = at(static_cast<double>(e[i].level), static_cast<double>(e[i].litres));
      const bool m = marked.count(i) > 0;
      p.setPen(QPen(m ? kMarked : kLine, mm(0.3)));
      p.setBrush(m ? QBrush(kMarked) : QBrush(Qt::white));
      const double r = m ? mm(1.2) : mm(0.7);
      p.drawEllipse(c, r, r);
    }
    p.setBrush(Qt::NoBrush);
  }
  p.setPen(Qt::black);
  pages.y += graphHeight;
}

// The cells of a row are separate line() calls at one saved y, so a page break must not come
// between them. The row loop therefore checks the space itself before drawing the first cell.
void drawTable(Pages& pages, const CertificateInput& in) {
  QPainter& p = pages.p();
  const std::vector<std::size_t> markedList = notRisingRows(in.entries);
  const std::set<std::size_t> marked(markedList.begin(), markedList.end());
  const QString unit = in.levelUnit.isEmpty() ? QStringLiteral("N") : in.levelUnit;
  const QString heads[] = {QStringLiteral("№"), T(QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "Литры, л")),
                           T(QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "Уровень, %1")).arg(unit),
                           T(QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "Время")),
                           T(QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "Стабильно"))};
  const double columns[] = {0, mm(14), mm(44), mm(78), mm(130)};
  const auto header = [&] {
    pages.setFont(10, true);
    pages.ensure(pages.lineHeight() * 2);
    const double y = pages.y;
    for (int c = 0; c < 5; ++c) {
      pages.y = y;
      pages.line(heads[c], columns[c]);
    }
    p.setPen(QPen(Qt::black, mm(0.2)));
    p.drawLine(QPointF(0, pages.y), QPointF(mm(160), pages.y));
    pages.y += mm(1);
    pages.setFont(10);
  };
  header();
  for (std::size_t i = 0; i < in.entries.size(); ++i) {
    const TaringEntry& e = in.entries[i];
    if (pages.y + pages.lineHeight() > p.device()->height()) {
      // One line did not fit, so a request for three is sure to start a new page, and the headings
      // are drawn again there.
      pages.ensure(pages.lineHeight() * 3);
      header();
    }
    const bool m = marked.count(i) > 0;
    p.setPen(m ? kMarked : Qt::black);
    // `marked` holds indices from 0, the printed number counts from 1: index 2 appears as "3 *",
    // and the note under the table lists it as 3.
    const QString cells[] = {QString::number(i + 1) + (m ? QStringLiteral(" *") : QString()), QString::number(e.litres),
                             QString::number(e.level), timeText(e.ms), stableText(e.stable)};
    const double y = pages.y;
    for (int c = 0; c < 5; ++c) {
      pages.y = y;
      pages.line(cells[c], columns[c]);
    }
  }
  p.setPen(Qt::black);
  if (!markedList.empty()) {
    QStringList rows;
    for (std::size_t i : markedList) rows << QString::number(i + 1);
    pages.y += mm(2);
    p.setPen(kMarked);
    pages.line(T(QT_TRANSLATE_NOOP("tavrin::TaringCertificate",
                                   "* Уровень не выше, чем в строке до неё, хотя топливо добавлено: строки %1"))
                   .arg(rows.join(QStringLiteral(", "))));
    p.setPen(Qt::black);
  }
}

}  // namespace

// A record also carries the sensor, calibration points and unit, so it is used when present;
// without one just the rows and a date are filled in.
CertificateInput certificateInput(const LoadedTable& table) {
  if (table.record) return certificateInput(*table.record);
  CertificateInput in;
  in.entries = table.entries;
  in.date = QDate::currentDate();
  for (const auto& e : in.entries)
    if (e.ms) {
      in.date = QDateTime::fromMSecsSinceEpoch(*e.ms).date();
      break;
    }
  return in;
}

CertificateInput certificateInput(const TaringRecord& r) {
  CertificateInput in;
  in.entries = r.entries;
  // Searched from the end, so the last row that holds a sensor wins over earlier readings.
  for (auto it = r.entries.rbegin(); it != r.entries.rend(); ++it)
    if (it->sensor) {
      in.sensor = it->sensor;
      break;
    }
  in.fullPoint = QString::fromStdString(r.fullPoint);
  in.emptyPoint = QString::fromStdString(r.emptyPoint);
  in.levelUnit = QString::fromStdString(r.levelUnit);
  // A start time of 0 counts as not known. Then the first row's time is taken, and if that too is
  // missing or 0, today's date.
  const qint64 when = r.startedMs ? r.startedMs : (r.entries.empty() || !r.entries.front().ms ? 0 : *r.entries.front().ms);
  in.date = when ? QDateTime::fromMSecsSinceEpoch(when).date() : QDate::currentDate();
  return in;
}

QByteArray taringCertificatePdf(const CertificateInput& in) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    // The inner block matters: leaving it destroys `pages`, whose painter finishes the PDF, and
    // then the writer, before `bytes` is returned. Returning from inside could hand over an
    // unfinished document.
    QPdfWriter writer(&buffer);
    writer.setResolution(kDpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 15, 15, 15),
                                     QPageLayout::Millimeter));
    writer.setTitle(T(QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "Протокол тарирования топливного бака")));
    writer.setCreator(QStringLiteral("TavrinMonitor"));
    Pages pages(writer);
    QPainter& p = pages.p();

    pages.setFont(16, true);
    pages.line(T(QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "Протокол тарирования топливного бака")));
    pages.setFont(11);
    pages.line(T(QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "Дата: %1")).arg(in.date.toString(QStringLiteral("yyyy-MM-dd"))));
    pages.y += mm(3);

    const CertificateFields& f = in.fields;
    const QString sensor =
        in.sensor ? QString::fromStdString(describeSensor(*in.sensor,
                                                          T(QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "адрес")).toStdString(),
                                                          T(QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "ПО")).toStdString()))
                  : QStringLiteral("—");
    const std::pair<const char*, QString> facts[] = {
        {QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "Транспортное средство"), orDash(f.vehicle)},
        {QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "Государственный номер"), orDash(f.registration)},
        {QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "Номер бака"), orDash(f.tankNumber)},
        {QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "Номинальный объём бака, л"), orDash(f.nominalVolume)},
        {QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "Серийный номер датчика"), orDash(f.sensorSerial)},
        {QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "Датчик"), sensor},
        {QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "Точки калибровки"),
         T(QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "полный %1, пустой %2")).arg(orDash(in.fullPoint), orDash(in.emptyPoint))},
        {QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "Техник"), orDash(f.technician)},
        {QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "Заказчик"), orDash(f.customer)},
    };
    for (const auto& [name, value] : facts) {
      const double y = pages.y;
      pages.line(T(name) + ':');
      pages.y = y;
      pages.line(value, mm(62));
    }
    // The last row's litres are taken as the total, so the column is read as a running sum: rows
    // of 20, 40 and 60 mean 60 litres poured, not 120.
    long long litres = in.entries.empty() ? 0 : in.entries.back().litres;
    pages.line(T(QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "Строк в таблице: %1, всего залито %2 л"))
                   .arg(in.entries.size())
                   .arg(litres));
    pages.y += mm(4);
    drawGraph(pages, in, mm(110));

    pages.y += mm(4);
    drawTable(pages, in);

    // The signatures stay together, on the last page.
    pages.setFont(11);
    // The block uses 8 mm, then a line and 6 mm for each of two signers: two lines and 20 mm.
    // Asking for four lines leaves some to spare, so line() does not break the page between them.
    pages.ensure(pages.lineHeight() * 4 + mm(20));
    pages.y += mm(8);
    const std::pair<const char*, QString> signers[] = {
        {QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "Техник"), f.technician},
        {QT_TRANSLATE_NOOP("tavrin::TaringCertificate", "Заказчик"), f.customer}};
    for (const auto& [who, name] : signers) {
      const double y = pages.y;
      pages.line(T(who) + ':');
      p.setPen(QPen(Qt::black, mm(0.2)));
      p.drawLine(QPointF(mm(35), y + pages.lineHeight() * 0.8), QPointF(mm(95), y + pages.lineHeight() * 0.8));
      pages.y = y;
      pages.line(QStringLiteral("/ %1 /").arg(name.trimmed().isEmpty() ? QStringLiteral("               ") : name.trimmed()),
                 mm(100));
      pages.y += mm(6);
    }
  }
  return bytes;
}

QString writeTaringReport(const CertificateInput& in, const QString& pdfPath, const QString& csvPath) {
  // An empty text from writeWholeFile means success. The PDF goes first, and if it fails the CSV
  // is not attempted.
  if (QString why = writeWholeFile(pdfPath, taringCertificatePdf(in)); !why.isEmpty()) return why;
  if (csvPath.isEmpty()) return {};
  return writeWholeFile(csvPath, QByteArray::fromStdString(taringCsv(in.entries)));
}

}  // namespace tavrin
