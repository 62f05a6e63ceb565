// SPDX-License-Identifier: GPL-3.0-or-later
// "Журнал…": this run's console lines, time-stamped, in a window of their own, so a program
// started without a terminal still tells why a port did not open or a write was refused.
// The newest few thousand lines are kept; they can be copied and saved. The polls' frames and
// readings would bury the reasons, so the window shows the reasons only, everything but the
// frames, or all, and the lines holding a searched text; the reasons in the window's language.
#pragma once

#include <QDialog>
#include <cstdint>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTimer;

namespace tavrin {

class ConsoleJournal;
struct JournalLine;

class LogWindow : public QDialog {
  Q_OBJECT

 public:
  // `journal` is the link's; it outlives this window.
  explicit LogWindow(const ConsoleJournal& journal, QWidget* parent = nullptr);

  // Which lines are shown, in the order of the filter's list.
  enum class Lines { Reasons, AllButFrames, All };
  void showLines(Lines lines);
  // Only the lines holding `text` (any case); empty shows them all.
  void search(const QString& text);

  // Adds the lines written since the last call; runs by itself while the window is shown.
  void takeNewLines();
  // The lines shown, as shown.
  QString text() const;
  // The selected lines, or all of them when nothing is selected, to the clipboard.
  void copy();
  // Writes the lines to `path` whole, or leaves an earlier file as it was; empty on success,
  // otherwise why.
  QString saveTo(const QString& path) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void saveAsked();
  bool wanted(const JournalLine& line, const QString& shown) const;
  // Shows the kept lines again after the filter or the search changed.
  void refill();

  const ConsoleJournal& journal_;
  QPlainTextEdit* view_ = nullptr;
  QComboBox* filter_ = nullptr;
  QLineEdit* search_ = nullptr;
  QTimer* follow_ = nullptr;
  std::uint64_t lastSeq_ = 0;
};

}  // namespace tavrin
