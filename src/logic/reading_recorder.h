// SPDX-License-Identifier: GPL-3.0-or-later
// The recording of readings: one CSV row per accepted poll appended to a file in one write,
// so a removed drive or a full disk loses at most the row being written, and that row is cut
// back off. A write that fails stops the recording; nothing else depends on it.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

#include "logic/file_writer.h"

namespace tavrin {

class ReadingRecorder {
 public:
  // Appends to `path`; the header goes first when the file is new or empty. Empty on success,
  // otherwise why not.
  std::optional<std::string> start(const QString& path);
  void stop();
  bool recording() const { return file_.isOpen(); }
  QString path() const { return file_.path(); }
  // Writes one row. Empty when written; otherwise why, and the recording has stopped.
  std::optional<std::string> append(const QByteArray& row);

 private:
  LineAppender file_;
  bool headerDue_ = false;
};

}  // namespace tavrin
