// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/background_writer.h"

#include <QDir>
#include <QFileInfo>

#include "logic/file_writer.h"

namespace tavrin {

BackgroundFileWriter::BackgroundFileWriter(QString path, std::function<void(const QString&)> failed)
    : path_(std::move(path)), failed_(std::move(failed)), thread_([this] { run(); }) {}

BackgroundFileWriter::~BackgroundFileWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void BackgroundFileWriter::put(QByteArray bytes) {
  {
    std::lock_guard lock(mutex_);
    waiting_ = std::move(bytes);
  }
  wake_.notify_all();
}

QString BackgroundFileWriter::flush() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return !waiting_ && !writing_; });
  return lastWhy_;
}

void BackgroundFileWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || waiting_; });
    // What is still waiting at the end is written too: it is the table's last state.
    if (!waiting_) return;
    QByteArray bytes = std::move(*waiting_);
    waiting_.reset();
    writing_ = true;
    lock.unlock();
    // The data folder may not exist yet on a first run.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    const QString why = writeWholeFile(path_, bytes);
    if (!why.isEmpty() && failed_) failed_(why);
    lock.lock();
    writing_ = false;
    lastWhy_ = why;
    done_.notify_all();
  }
}

}  // namespace tavrin
