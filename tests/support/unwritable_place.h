// SPDX-License-Identifier: GPL-3.0-or-later
// Places where saving a file must fail and leave what was there as it was: a full disk, a
// folder that takes no new files, a FIFO, a device node, a folder where the file should be.
// Each writer's tests run the same table of them (addRows() in a _data() slot).
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace tavrin::test {

class UnwritablePlace {
 public:
  enum Kind { FullDisk, ReadOnlyFolder, Fifo, Device, Folder };

  static void addRows() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");  // part of the reason given
    QTest::newRow("full disk") << int(FullDisk) << QString("Запись прервана");
    QTest::newRow("folder takes no new files") << int(ReadOnlyFolder) << QString("Папка не принимает новых файлов");
    QTest::newRow("FIFO") << int(Fifo) << QString("канал (FIFO)");
    QTest::newRow("device") << int(Device) << QString("устройство");
    QTest::newRow("folder") << int(Folder) << QString("папка");
  }

  // `name` is the file's name; an earlier file of `earlier` bytes sits there where the place
  // allows one. skip() says why the place cannot be made here.
  UnwritablePlace(int kind, const QString& name, const QByteArray& earlier = "earlier content\n")
      : kind_(static_cast<Kind>(kind)), earlier_(earlier) {
#ifdef Q_OS_UNIX
    root_ = dir_.path();
    path_ = dir_.filePath(name);
    const QByteArray native = QFile::encodeName(path_);
    switch (kind_) {
      case FullDisk: {
        if (::geteuid() != 0) { skip("a full disk needs a tmpfs mount, as root"); return; }
        root_ = dir_.filePath("disk");
        QDir().mkpath(root_);
        if (::mount("tmpfs", QFile::encodeName(root_).constData(), "tmpfs", 0, "size=64k") != 0)
          { skip("cannot mount a tmpfs here"); return; }
        mounted_ = true;
        path_ = root_ + '/' + name;
        writeEarlier();
        // Fill every free page.
        QFile filler(root_ + "/filler");
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) { skip("cannot fill the disk"); return; }
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        break;
      }
      case ReadOnlyFolder:
        writeEarlier();
        // Root ignores a folder's permissions: the save runs as nobody then (see attempt()).
        if (::geteuid() == 0 &&
            (::chown(QFile::encodeName(root_).constData(), kNobody, kNobody) != 0 ||
             ::chown(native.constData(), kNobody, kNobody) != 0))
          { skip("cannot hand the folder to nobody"); return; }
        ::chmod(QFile::encodeName(root_).constData(), 0555);
        break;
      case Fifo:
        if (::mkfifo(native.constData(), 0644) != 0) { skip("cannot make a FIFO here"); return; }
        break;
      case Device:
        // A node of our own (the same device as /dev/full) where we may make one: a writer
        // that replaced it would cost nothing. Otherwise the machine's own, which only root
        // could replace.
        if (::geteuid() != 0 || ::mknod(native.constData(), S_IFCHR | 0666, makedev(1, 7)) != 0) path_ = "/dev/full";
        break;
      case Folder:
        QDir().mkpath(path_);
        break;
    }
#else
    Q_UNUSED(name);
    skip("these places are made with POSIX calls");
#endif
  }

  ~UnwritablePlace() {
#ifdef Q_OS_UNIX
    ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);
    if (mounted_) ::umount2(QFile::encodeName(root_).constData(), MNT_DETACH);
#endif
  }

  QString path() const { return path_; }
  QString skipReason() const { return skip_; }
  bool hasEarlier() const { return kind_ == FullDisk || kind_ == ReadOnlyFolder; }

  // Runs the save with the rights that make the place what it is.
  template <class Save>
  auto attempt(Save save) {
#ifdef Q_OS_UNIX
    const bool drop = kind_ == ReadOnlyFolder && ::getuid() == 0;
    // The saved set-user-ID stays root, so the rights come back afterwards.
    if (drop) (void)!::setresuid(kNobody, kNobody, 0);
    struct Restore {
      bool drop;
      ~Restore() {
        if (drop) (void)!::setresuid(0, 0, 0);
      }
    } restore{drop};
#endif
    return save(path_);
  }

  // What was there is as it was: the earlier bytes, the FIFO, the device, the folder; and
  // no temporary is left beside it.
  QString damage() const {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path_).constData(), &st) != 0) return "gone";
    switch (kind_) {
      case FullDisk:
      case ReadOnlyFolder: {
        QFile f(path_);
        if (!f.open(QIODevice::ReadOnly)) return "unreadable";
        const QByteArray now = f.readAll();
        if (now != earlier_) return "the earlier file now holds " + QString::number(now.size()) + " bytes";
        break;
      }
      case Fifo:
        if (!S_ISFIFO(st.st_mode)) return "no longer a FIFO";
        break;
      case Device:
        if (!S_ISCHR(st.st_mode)) return "no longer a device";
        break;
      case Folder:
        if (!S_ISDIR(st.st_mode)) return "no longer a folder";
        break;
    }
    QStringList left = QDir(root_).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot);
    left.removeAll("filler");
    left.removeAll("disk");
    left.removeAll(QFileInfo(path_).fileName());
    if (!left.isEmpty()) return "left beside it: " + left.join(", ");
#endif
    return {};
  }

 private:
  static constexpr unsigned kNobody = 65534;

  void skip(const QString& why) { skip_ = why; }
  void writeEarlier() {
    QFile f(path_);
    if (f.open(QIODevice::WriteOnly)) f.write(earlier_);
  }

  Kind kind_;
  QByteArray earlier_;
  QTemporaryDir dir_;
  QString root_;
  QString path_;
  QString skip_;
  bool mounted_ = false;
};

}  // namespace tavrin::test

// Makes the row's place, or skips the row with the reason.
#define TAVRIN_UNWRITABLE_PLACE(var, name)                                  \
  QFETCH(int, kind);                                                       \
  QFETCH(QString, reason);                                                  \
  tavrin::test::UnwritablePlace var(kind, name);                           \
  if (!var.skipReason().isEmpty()) QSKIP(qPrintable(var.skipReason()))
