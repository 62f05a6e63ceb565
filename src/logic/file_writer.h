// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the program writes its files (taring tables, profiles, the saved log, graph
// exports, the recording, the console log). A write is reported done only once the bytes are
// in the file; an earlier file is never cut or emptied; only a regular file is ever written
// over. Every failure comes back as a reason in the technician's words, with the system's own
// text where it names the cause.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tavrin {

// Why `path` is no file the program may write: a folder, a FIFO, a device, a socket. Empty
// when it is a regular file or absent. Asked before anything is opened: opening a FIFO for
// writing would block until someone reads it.
QString notARegularFile(const QString& path);

// Replaces `path` with `bytes` through a temporary file beside it that takes its place only
// once every byte is written and synced. Empty on success, else why, and an earlier file is
// as it was. A folder that takes no new files gets a refusal: writing over the old file in
// place would leave it cut when the disk fills.
QString writeWholeFile(const QString& path, const QByteArray& bytes);

// A file that grows by whole lines (the recording, the console log). Each line goes in one
// unbuffered write; one that comes short is cut back off, so the file ends with the last
// whole line. The first failure closes the file.
class LineAppender {
 public:
  // Appends to `path`, made if absent. Empty on success, else why. A character device is
  // written to as it is (nothing is replaced); a FIFO, a folder, a block device or a socket
  // are refused.
  QString open(const QString& path);
  // Empty when the line is in the file; otherwise why, and the file is closed.
  QString append(const QByteArray& line);
  void close();
  bool isOpen() const { return file_.isOpen(); }
  QString path() const { return file_.fileName(); }
  // The size at the last whole line (0 for a device).
  qint64 size() const { return file_.isOpen() ? file_.size() : 0; }

 private:
  QFile file_;
};

}  // namespace tavrin
