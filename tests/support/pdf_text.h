// SPDX-License-Identifier: GPL-3.0-or-later
// A PDF's text as a reader of it gets it (pdftotext, poppler-utils), page by page.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

namespace tavrin::test {

// The pages' text in layout order; empty when pdftotext is not there or failed.
inline std::optional<QStringList> pdfPages(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                        QStringLiteral("-")});
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
  QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QChar('\f'));
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// Whether a line of `text` reads: the row's number, its litres, its level (columns apart).
inline bool hasTableRow(const QString& text, int number, long long litres, long long level) {
  const QRegularExpression row(QStringLiteral("^\\s*%1\\s?\\*?\\s+%2\\s+%3(\\s|$)").arg(number).arg(litres).arg(level),
                               QRegularExpression::MultilineOption);
  return row.match(text).hasMatch();
}

}  // namespace tavrin::test
