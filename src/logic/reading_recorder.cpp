// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/reading_recorder.h"

#include "logic/reading_history.h"

namespace tavrin {

std::optional<std::string> ReadingRecorder::start(const QString& path) {
  if (const QString why = file_.open(path); !why.isEmpty()) return "cannot write " + path.toStdString() + ": " + why.toStdString();
  // The header goes with the first row: a file that cannot take it fails there, once.
  headerDue_ = file_.size() == 0;
  return std::nullopt;
}

void ReadingRecorder::stop() { file_.close(); }

std::optional<std::string> ReadingRecorder::append(const QByteArray& row) {
  if (!file_.isOpen()) return std::string("not recording");
  const QByteArray out = headerDue_ ? readingsCsvHeader() + row : row;
  headerDue_ = false;
  const QString path = file_.path();
  if (const QString why = file_.append(out); !why.isEmpty()) return path.toStdString() + ": " + why.toStdString();
  return std::nullopt;
}

}  // namespace tavrin
