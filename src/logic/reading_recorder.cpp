// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/reading_recorder.h"

#include "logic/reading_history.h"

namespace tavrin {

std::optional<std::string> ReadingRecorder::start(const QString& path) {
  stop();
  file_.setFileName(path);
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Append)) {
    const std::string why = "cannot write " + path.toStdString() + ": " + file_.errorString().toStdString();
    return why;
  }
  // The header goes with the first row: a file that cannot take it fails there, once.
  headerDue_ = file_.size() == 0;
  return std::nullopt;
}

void ReadingRecorder::stop() {
  if (file_.isOpen()) file_.close();
}

std::optional<std::string> ReadingRecorder::append(const QByteArray& row) {
  if (!file_.isOpen()) return std::string("not recording");
  const QByteArray out = headerDue_ ? readingsCsvHeader() + row : row;
  headerDue_ = false;
  if (file_.write(out) != out.size() || !file_.flush()) {
    const std::string why = file_.fileName().toStdString() + ": " + file_.errorString().toStdString();
    file_.close();
    return why;
  }
  return std::nullopt;
}

}  // namespace tavrin
