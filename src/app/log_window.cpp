// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/log_window.h"

#include "protocol/text.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "connection/console_journal.h"
#include "logic/file_writer.h"
#include "logic/reason_words.h"
#include "ui/file_dialog.h"
#include "ui/preferences.h"

namespace tavrin {

namespace {
// Often enough to look live, rarely enough to cost nothing while the sensor is polled.
constexpr int kFollowMs = 200;

// The starts of the lines a poll prints its reading with (temperature, level, count).
constexpr const char* kReadingStarts[] = {" t = ", "Текущий уровень = ", "CNT = "};
// Frames are printed as hex, two digits a byte, alone or after a label ("answer = 3E11...");
// the shortest frame of either family is 3 bytes, longer than any number the console prints
// in hex's digits (addresses, lengths, versions).
constexpr qsizetype kShortestFrameDigits = 6;

// The spaces in the starts count: a line beginning with "t = " without the leading space is not a
// reading.
bool isReading(const QString& text) {
  return std::any_of(std::begin(kReadingStarts), std::end(kReadingStarts),
                     [&](const char* start) { return text.startsWith(QString::fromUtf8(start)); });
}

bool isHexBytes(QStringView token) {
  // Two digits make a byte, so an odd count cannot be a frame: "3E1106" passes, "3E110" and "3E11"
  // do not.
  if (token.size() < kShortestFrameDigits || token.size() % 2 != 0) return false;
  return std::all_of(token.begin(), token.end(), [](QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
  });
}

// Reasons and readings are ruled out first, because their numbers can look like bytes: "CNT =
// 123456" holds six hex digits. In "answer = 3E1106AB" the label fails the digit test and the
// second token makes the line a frame.
bool isFrame(const JournalLine& line) {
  if (line.reason || isReading(line.text)) return false;
  static const QRegularExpression separators(QStringLiteral("[\\s=:]+"));
  const QStringList tokens = line.text.split(separators, Qt::SkipEmptyParts);
  return std::any_of(tokens.begin(), tokens.end(), [](const QString& t) { return isHexBytes(t); });
}
}  // namespace

// The filter is set before its signal is connected, so refill does not run while the window is
// being built. The first takeNewLines comes last because it needs the view, the filter and the
// search field.
LogWindow::LogWindow(const ConsoleJournal& journal, QWidget* parent) : QDialog(parent), journal_(journal) {
  setWindowTitle(tr("Журнал"));
  setObjectName("logWindow");
  resize(720, 420);

  view_ = new QPlainTextEdit(this);
  view_->setObjectName("logText");
  view_->setReadOnly(true);
  view_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Each journal line is one block, so the view drops its oldest lines at the journal's own limit.
  view_->setMaximumBlockCount(static_cast<int>(ConsoleJournal::kKept));
  view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  filter_ = new QComboBox(this);
  filter_->setObjectName("logFilter");
  // In the order of Lines.
  filter_->addItems({tr("Только причины"), tr("Всё, кроме кадров"), tr("Всё")});
  filter_->setCurrentIndex(static_cast<int>(Lines::All));
  search_ = new QLineEdit(this);
  search_->setObjectName("logSearch");
  search_->setPlaceholderText(tr("Поиск"));
  search_->setClearButtonEnabled(true);
  auto* showLabel = new QLabel(tr("Показывать:"), this);
  showLabel->setBuddy(filter_);
  connect(filter_, &QComboBox::currentIndexChanged, this, &LogWindow::refill);
  connect(search_, &QLineEdit::textChanged, this, &LogWindow::refill);
  auto* choice = new QHBoxLayout;
  choice->addWidget(showLabel);
  choice->addWidget(filter_);
  choice->addWidget(search_, 1);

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
  layout->addLayout(choice);
  layout->addWidget(view_);
  layout->addWidget(buttons);

  follow_ = new QTimer(this);
  // Only prepared here; showEvent starts it and hideEvent stops it.
  follow_->setInterval(kFollowMs);
  connect(follow_, &QTimer::timeout, this, &LogWindow::takeNewLines);
  takeNewLines();
}

void LogWindow::takeNewLines() {
  const auto lines = journal_.linesAfter(lastSeq_);
  if (lines.empty()) return;
  // Follows the newest line unless the technician has scrolled up to read.
  QScrollBar* bar = view_->verticalScrollBar();
  // Asked before the append, which raises the maximum and would make the view look scrolled up.
  const bool atEnd = bar->value() == bar->maximum();
  QStringList text;
  text.reserve(static_cast<qsizetype>(lines.size()));
  for (const JournalLine& line : lines) {
    // A copy, so that the filter judges the line as it was written while the view gets the
    // reason's translated text.
    JournalLine shown = line;
    if (line.reason) shown.text = reasonShown(line.text);
    const QString stamped = stampedLine(shown);
    if (wanted(line, stamped)) text << stamped;
  }
  // Moves past the lines that were filtered out too, so they are not looked at again on each tick;
  // refill goes back for them.
  lastSeq_ = lines.back().seq;
  if (text.isEmpty()) return;
  // One append for the whole batch instead of one for each line.
  view_->appendPlainText(text.join(QLatin1Char('\n')));
  if (atEnd) bar->setValue(bar->maximum());
}

// The filter goes by the journal's line, the search by the text as displayed, stamp included, so a
// time of day can be searched for as well.
bool LogWindow::wanted(const JournalLine& line, const QString& shown) const {
  switch (static_cast<Lines>(filter_->currentIndex())) {
    case Lines::Reasons:
      if (!line.reason) return false;
      break;
    case Lines::AllButFrames:
      if (isFrame(line)) return false;
      break;
    case Lines::All: break;
  }
  // A search of spaces alone counts as empty and hides nothing.
  const QString asked = search_->text().trimmed();
  return asked.isEmpty() || shown.contains(asked, Qt::CaseInsensitive);
}

void LogWindow::refill() {
  // Cleared first, since going back to number 0 brings every kept line again and would double
  // those on view.
  view_->clear();
  lastSeq_ = 0;
  takeNewLines();
  QScrollBar* bar = view_->verticalScrollBar();
  // A new filter or search ends at the newest line, wherever the view was scrolled.
  bar->setValue(bar->maximum());
}

// Works through the box, whose signal runs refill; choosing the filter already set changes
// nothing.
void LogWindow::showLines(Lines lines) { filter_->setCurrentIndex(static_cast<int>(lines)); }

void LogWindow::search(const QString& text) { search_->setText(text); }

QString LogWindow::text() const { return view_->toPlainText(); }

void LogWindow::copy() {
  const QString selected = view_->textCursor().selectedText();
  // A selection spanning lines comes with paragraph separators instead of newlines.
  QApplication::clipboard()->setText(selected.isEmpty() ? text() : QString(selected).replace(QChar::ParagraphSeparator, '\n'));
}

QString LogWindow::saveTo(const QString& path) const {
  // The view's text has no newline after its last line, so one is added. Only the lines that pass
  // the filter and the search are saved.
  QByteArray bytes = (text() + '\n').toUtf8();
  // Safe to do on the encoded bytes: in UTF-8 a newline byte is never part of another character.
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
  // Catches up at once instead of leaving old text until the first tick.
  takeNewLines();
  follow_->start();
}

void LogWindow::hideEvent(QHideEvent* event) {
  // Lines written while the window is hidden wait in the journal; lastSeq_ tells the next showing
  // where to go on.
  follow_->stop();
  QDialog::hideEvent(event);
}

}  // namespace tavrin
