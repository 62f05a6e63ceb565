// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/log_window.h"

#include "protocol/text.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "connection/console_journal.h"
#include "logic/file_writer.h"
#include "ui/file_dialog.h"
#include "ui/preferences.h"

namespace tavrin {

namespace {
// Often enough to look live, rarely enough to cost nothing while the sensor is polled.
constexpr int kFollowMs = 200;
}  // namespace

LogWindow::LogWindow(const ConsoleJournal& journal, QWidget* parent) : QDialog(parent), journal_(journal) {
  setWindowTitle(tr("Журнал"));
  setObjectName("logWindow");
  resize(720, 420);

  view_ = new QPlainTextEdit(this);
  view_->setObjectName("logText");
  view_->setReadOnly(true);
  view_->setLineWrapMode(QPlainTextEdit::NoWrap);
  view_->setMaximumBlockCount(static_cast<int>(ConsoleJournal::kKept));
  view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  auto* buttons = new QDialogButtonBox(this);
  auto* copyButton = buttons->addButton(tr("Копировать"), QDialogButtonBox::ActionRole);
  copyButton->setObjectName("logCopy");
  auto* saveButton = buttons->addButton(tr("Сохранить…"), QDialogButtonBox::ActionRole);
  saveButton->setObjectName("logSave");
  auto* closeButton = buttons->addButton(QDialogButtonBox::Close);
  connect(copyButton, &QPushButton::clicked, this, &LogWindow::copy);
  connect(saveButton, &QPushButton::clicked, this, &LogWindow::saveAsked);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_);
  layout->addWidget(buttons);

  follow_ = new QTimer(this);
  follow_->setInterval(kFollowMs);
  connect(follow_, &QTimer::timeout, this, &LogWindow::takeNewLines);
  takeNewLines();
}

void LogWindow::takeNewLines() {
  const auto lines = journal_.linesAfter(lastSeq_);
  if (lines.empty()) return;
  // Follows the newest line unless the technician has scrolled up to read.
  QScrollBar* bar = view_->verticalScrollBar();
  const bool atEnd = bar->value() == bar->maximum();
  QStringList text;
  text.reserve(static_cast<qsizetype>(lines.size()));
  for (const JournalLine& line : lines) text << stampedLine(line);
  view_->appendPlainText(text.join(QLatin1Char('\n')));
  lastSeq_ = lines.back().seq;
  if (atEnd) bar->setValue(bar->maximum());
}

QString LogWindow::text() const { return view_->toPlainText(); }

void LogWindow::copy() {
  const QString selected = view_->textCursor().selectedText();
  // A selection spanning lines comes with paragraph separators instead of newlines.
  QApplication::clipboard()->setText(selected.isEmpty() ? text() : QString(selected).replace(QChar::ParagraphSeparator, '\n'));
}

QString LogWindow::saveTo(const QString& path) const {
  QByteArray bytes = (text() + '\n').toUtf8();
  bytes.replace("\n", QByteArray(kTextFileLineBreak.data(), static_cast<qsizetype>(kTextFileLineBreak.size())));
  return writeWholeFile(path, bytes);
}

void LogWindow::saveAsked() {
  const QString path = askSaveFile(
      this, {tr("Сохранить журнал"), preferences::Folder::Log, tr("журнал.txt"), tr("Текст (*.txt)"), QStringLiteral("txt")});
  if (path.isEmpty()) return;
  const QString why = saveTo(path);
  if (!why.isEmpty()) QMessageBox::warning(this, tr("Журнал"), tr("Журнал не сохранён: %1").arg(why));
}

void LogWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  takeNewLines();
  follow_->start();
}

void LogWindow::hideEvent(QHideEvent* event) {
  follow_->stop();
  QDialog::hideEvent(event);
}

}  // namespace tavrin
