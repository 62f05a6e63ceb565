// SPDX-License-Identifier: GPL-3.0-or-later
// "Журнал…": this run's console lines, time-stamped, in a window of their own, so a program
// started without a terminal still tells why a port did not open or a write was refused.
// The newest few thousand lines are kept; they can be copied and saved.
#pragma once

#include <QDialog>
#include <cstdint>

class QPlainTextEdit;
class QTimer;

namespace tavrin {

class ConsoleJournal;

class LogWindow : public QDialog {
  Q_OBJECT

 public:
  // `journal` is the link's; it outlives this window.
  explicit LogWindow(const ConsoleJournal& journal, QWidget* parent = nullptr);

  // Adds the lines written since the last call; runs by itself while the window is shown.
  void takeNewLines();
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

  const ConsoleJournal& journal_;
  QPlainTextEdit* view_ = nullptr;
  QTimer* follow_ = nullptr;
  std::uint64_t lastSeq_ = 0;
};

}  // namespace tavrin
