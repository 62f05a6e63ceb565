// SPDX-License-Identifier: GPL-3.0-or-later
// Rewrites one file off the caller's thread: the window hands over the file's next whole
// content and goes on at once, while a thread of its own puts it on the disk through the
// one file writer. Contents handed over while a write is under way are coalesced: only the
// newest is written next, so the file never falls further behind than one write.
#pragma once

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace tavrin {

class BackgroundFileWriter {
 public:
  // `failed` is called on the writer's thread with why a write did not happen.
  BackgroundFileWriter(QString path, std::function<void(const QString& why)> failed = {});
  // Writes what is still waiting, then ends its thread.
  ~BackgroundFileWriter();
  BackgroundFileWriter(const BackgroundFileWriter&) = delete;
  BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

  const QString& path() const { return path_; }
  // The file's next content; returns at once.
  void put(QByteArray bytes);
  // Waits until everything handed over is written (or has failed); why the last write
  // failed, empty when it was written.
  QString flush();

 private:
  void run();

  const QString path_;
  std::function<void(const QString&)> failed_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::optional<QByteArray> waiting_;
  bool writing_ = false;
  bool stop_ = false;
  QString lastWhy_;
  std::thread thread_;
};

}  // namespace tavrin
