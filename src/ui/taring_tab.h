// SPDX-License-Identifier: GPL-3.0-or-later
// The taring tab: litres against readings, recorded portion by portion while a tank is
// filled, drawn as a graph and saved as a text file.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

#include "ui/form_model.h"
#include "ui/link_hooks.h"
#include "ui/look.h"
#include "logic/taring.h"
#include "logic/taring_record.h"

class QListWidget;
class QPushButton;

namespace tavrin {

class BackgroundFileWriter;
class TaringGraph;

class TaringTab : public QWidget {
  Q_OBJECT

 public:
  // What the save dialog is asked to offer.
  struct SaveRequest {
    QString title;
    QString initialName;
    QString defaultSuffix;
    QStringList filters;
  };
  // Returns the chosen path, or an empty text when the user cancelled.
  using SaveDialog = std::function<QString(QWidget* parent, const SaveRequest& request)>;
  using WarningBox = std::function<void(QWidget* parent, const QString& title, const QString& text)>;

  // An analog sensor's reading settles for this long before its row is recorded.
  static constexpr std::chrono::milliseconds kAnalogRowPause{1000};

  TaringTab(FormModel& model, LinkHooks hooks, QWidget* parent = nullptr, look::Build when = look::Build::Now);
  ~TaringTab() override;
  // Builds the widgets, once.
  void populate();

  // "Начать"/"Добавить": records the empty tank, then each portion with the reading.
  void addPortion();
  // "Удалить": drops the last row; the graph keeps what it has drawn.
  void delPortion();
  // "Сохранить": writes the table to a file the user chooses.
  void savelog();

  // The platform's dialogs by default; tests put their own in.
  void setSaveDialog(SaveDialog dialog) { saveDialog_ = std::move(dialog); }
  void setWarningBox(WarningBox box) { warningBox_ = std::move(box); }

  // Every accepted poll, in order: the stabilisation detector's verdict and the level then.
  void noteReading(std::optional<long long> level, bool stable);
  // The connection dropped: a row waiting for a settled reading is not taken.
  void connectionDropped();
  // "Тарирование: ждать стабилизации": a press waits for a settled reading.
  void setWaitForStable(bool on);
  bool waitForStable() const { return waitForStable_; }
  // True while a press waits for the reading to settle; "Удалить" is ignored meanwhile.
  bool waitingForStable() const { return waiting_; }

  // At start: the table in `recovery` that was never saved, or changed since, is offered
  // back through `ask` (the question names its date, rows, litres and sensor). Yes restores
  // it; no sets the file aside under a dated name. From then on the table goes to that file.
  // What happened, in the console.
  void offerRecovery(const TaringRecovery& recovery, const std::function<bool(const QString& question)>& ask);
  // From now on every row and deletion goes to the recovery file at `path`.
  void keepRecoveryIn(const QString& path);
  // Waits until the recovery file holds the table as it is; why its last write failed.
  QString flushRecovery();
  // Rebuilds the table, the buttons and the graph from a recovery file's table.
  void restore(const TaringRecord& record);
  // The table with all it knows, as the recovery file and the certificate take it.
  TaringRecord record() const;

  const TaringTable& table() const { return table_; }
  const TaringGraph& graph() const { return *graf_; }
  // True while an analog row waits out its pause; presses are ignored meanwhile.
  bool rowPending() const { return rowPending_; }

 signals:
  // A row has been added to the table.
  void rowRecorded();
  // The last row has been deleted.
  void rowDeleted();

 private:
  void build();
  void showStarted(bool started);
  // The level a row records for `reading`, by the kind of sensor; empty when a range value
  // the conversion needs is not a number.
  std::optional<long long> recordedLevel(TaringMode mode, long long reading) const;
  // The press's work once the reading is taken: the row, its pause for an analog sensor.
  void takeRow(long long portion, long long reading);
  void recordRow(long long portion, long long level, int run, double scale);
  void appendListRow(const std::string& row);
  // The row just recorded: what it knows, its tooltip, its colour, the recovery file.
  void noteRow(long long level);
  void showRowFacts(int index);
  void endWait(std::string_view line);
  void writeRecovery();
  void console(std::string_view line) const;
  void trouble(std::string_view line) const;

  FormModel& model_;
  LinkHooks hooks_;
  TaringTable table_;
  std::vector<TaringEntry> entries_;  // one per row
  qint64 startedMs_ = 0;
  bool saved_ = false;
  QString levelUnit_;
  bool rowPending_ = false;
  bool waitForStable_ = false;
  bool waiting_ = false;
  long long waitPortion_ = 0;
  std::optional<bool> lastStable_;
  std::unique_ptr<BackgroundFileWriter> recovery_;
  bool populated_ = false;
  SaveDialog saveDialog_;
  WarningBox warningBox_;

  QListWidget* list_ = nullptr;
  TaringGraph* graf_ = nullptr;
  QPushButton* btnPortion_ = nullptr;
  QPushButton* btnPortionDel_ = nullptr;
};

}  // namespace tavrin
