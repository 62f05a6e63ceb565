// SPDX-License-Identifier: GPL-3.0-or-later
#include "logic/file_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace tavrin {

// The context of the reasons' translations.
struct FileWriter {
  Q_DECLARE_TR_FUNCTIONS(tavrin::FileWriter)
};

namespace {

enum class Kind { Absent, Regular, Folder, Fifo, CharDevice, BlockDevice, Other };

Kind kindOf(const QString& path) {
#ifdef Q_OS_UNIX
  // stat, not lstat: a link to a regular file is written through (QSaveFile follows it too).
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return Kind::Absent;
  if (S_ISREG(st.st_mode)) return Kind::Regular;
  if (S_ISDIR(st.st_mode)) return Kind::Folder;
  if (S_ISFIFO(st.st_mode)) return Kind::Fifo;
  if (S_ISCHR(st.st_mode)) return Kind::CharDevice;
  if (S_ISBLK(st.st_mode)) return Kind::BlockDevice;
  return Kind::Other;
#else
  const QFileInfo info(path);
  if (!info.exists()) return Kind::Absent;
  if (info.isDir()) return Kind::Folder;
  return info.isFile() ? Kind::Regular : Kind::Other;
#endif
}

QString refusal(Kind kind) {
  switch (kind) {
    case Kind::Absent:
    case Kind::Regular:
      return {};
    case Kind::Folder:
      return FileWriter::tr("Это папка, а не файл.");
    case Kind::Fifo:
      return FileWriter::tr("Это канал (FIFO), а не файл.");
    case Kind::CharDevice:
    case Kind::BlockDevice:
      return FileWriter::tr("Это устройство, а не файл.");
    case Kind::Other:
      break;
  }
  return FileWriter::tr("Это не обычный файл.");
}

// The system's own words, unless it has none.
QString detail(const QString& cause) { return cause.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(cause); }
QString detail(const QFileDevice& file) {
  return detail(file.error() == QFileDevice::NoError ? QString() : file.errorString());
}

QString cannotOpen(const QString& path, const QFileDevice& file) {
  if (!QFileInfo(path).dir().exists()) return FileWriter::tr("Папка не существует.");
  return FileWriter::tr("Нет прав на запись в эту папку или в этот файл.") + detail(file);
}

QString interrupted(const QString& detail) {
  return FileWriter::tr("Запись прервана: диск заполнен, файл слишком велик или носитель извлечён.") + detail;
}
QString interrupted(const QFileDevice& file) { return interrupted(detail(file)); }

// Writes until every byte is in or a write fails. A write that comes short sets no error in
// Qt; the next one, which fails, names the cause. The count written.
qint64 writeAll(QFileDevice& file, const QByteArray& bytes) {
  qint64 done = 0;
  while (done < bytes.size()) {
    const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
    if (n <= 0) break;
    done += n;
  }
  return done;
}

// Empty once the file's bytes are on the disk. Some file systems cannot sync; that is no failure.
QString syncToDisk(QFileDevice& file) {
#ifdef Q_OS_UNIX
  if (::fsync(file.handle()) != 0) {
    const int e = errno;
    if (e != EINVAL && e != ENOTSUP) return interrupted(detail(qt_error_string(e)));
  }
#else
  Q_UNUSED(file);
#endif
  return {};
}

}  // namespace

QString notARegularFile(const QString& path) { return refusal(kindOf(path)); }

QString writeWholeFile(const QString& path, const QByteArray& bytes) {
  // Asked first: QSaveFile would rename its temporary over a FIFO or a device node.
  if (const QString why = notARegularFile(path); !why.isEmpty()) return why;
  const QFileInfo info(path);
  QSaveFile file(path);
  // No direct-write fallback: in a folder that takes no new files it truncates the old file
  // and writes in place, and a full disk leaves it cut. Nothing can go beside it there
  // either, so the old file is kept and the save refused.
  file.setDirectWriteFallback(false);
  // Unbuffered: a buffered write's late failure (disk full, size limit) comes in the flush
  // inside commit(), which does not report it, and the cut file would replace the earlier one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    if (info.isFile() && info.isWritable())
      return FileWriter::tr("Папка не принимает новых файлов; прежний файл оставлен как был.") + detail(file);
    return cannotOpen(path, file);
  }
  if (writeAll(file, bytes) != bytes.size()) {
    const QString why = interrupted(file);
    file.cancelWriting();
    return why;
  }
  if (const QString why = syncToDisk(file); !why.isEmpty()) {
    file.cancelWriting();
    return why;
  }
  if (!file.commit()) {
    if (file.error() == QFileDevice::RenameError)
      return FileWriter::tr("Не удалось заменить прежний файл новым.") + detail(file);
    return interrupted(file);
  }
  return {};
}

QString LineAppender::open(const QString& path) {
  close();
  const Kind kind = kindOf(path);
  if (kind != Kind::CharDevice)
    if (const QString why = refusal(kind); !why.isEmpty()) return why;
  file_.setFileName(path);
  // Unbuffered: each line reaches the file in its own write, or its failure is seen at once.
  // A character device has no end to append at (Qt would try to seek there).
  const auto mode = kind == Kind::CharDevice ? QIODevice::WriteOnly : QIODevice::WriteOnly | QIODevice::Append;
  if (!file_.open(mode | QIODevice::Unbuffered)) return cannotOpen(path, file_);
  return {};
}

QString LineAppender::append(const QByteArray& line) {
  if (!file_.isOpen()) return FileWriter::tr("Файл не открыт.");
  const qint64 before = file_.size();
  if (writeAll(file_, line) == line.size()) return {};
  const QString why = interrupted(file_);
  // The part of the line that got in is cut back off: the file ends with its last whole line.
  if (!file_.isSequential() && file_.size() > before) file_.resize(before);
  file_.close();
  return why;
}

void LineAppender::close() {
  if (file_.isOpen()) file_.close();
}

}  // namespace tavrin
