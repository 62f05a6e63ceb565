// SPDX-License-Identifier: GPL-3.0-or-later
// The window's file dialogs, driven as the technician types into them: a save dialog adds
// its kind's suffix to a name typed without one (so the open dialog's filter shows the file
// again), and each opens in the folder last used for its kind, else the documents folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui/file_dialog.h"

using namespace tavrin;

namespace {

// Once the dialog is up: what it opened in, then `name` typed and accepted.
QString answerDialog(const QString& name, QString* openedIn) {
  QTimer::singleShot(0, [name, openedIn] {
    QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    *openedIn = dialog->directory().absolutePath();
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(edit);
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
  });
  return {};
}

}  // namespace

class FileDialogTest : public QObject {
  Q_OBJECT

  QTemporaryDir documents_;

 private slots:
  // The documents folder the dialogs fall back on: the test's own, through the user's
  // folder list in its own settings folder.
  void initTestCase() {
#if defined(__SANITIZE_THREAD__)
    // The only second thread here is the dialog's own file gatherer, inside Qt, which is not
    // instrumented: ThreadSanitizer sees its hand-overs as races. The plain build runs this.
    QSKIP("the file dialog's threads are Qt's own");
#endif
    QVERIFY(documents_.isValid());
    QFile dirs(qEnvironmentVariable("XDG_CONFIG_HOME") + "/user-dirs.dirs");
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"" + documents_.path().toUtf8() + "\"\n");
  }

  void saveAddsTheSuffix_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no suffix") << "prof1" << "prof1.json";
    QTest::newRow("its suffix") << "prof2.json" << "prof2.json";
  }
  void saveAddsTheSuffix() {
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QString openedIn;
    answerDialog(typed, &openedIn);
    const QString path = askSaveFile(nullptr, {"Сохранить", preferences::Folder::Profile, "настройки.json",
                                               "Настройки датчика (*.json)", "json"});
    QCOMPARE(path, QDir(documents_.path()).filePath(saved));
  }

  // Each kind remembers its own folder; a kind never used opens in the documents folder.
  void opensWhereItsKindWasLastUsed() {
    QTemporaryDir other;
    QString openedIn;
    answerDialog(other.filePath("показания"), &openedIn);
    const QString recording = askSaveFile(nullptr, {"Записывать", preferences::Folder::Recording, "показания.csv",
                                                    "CSV (*.csv)", "csv", QFileDialog::DontConfirmOverwrite});
    QCOMPARE(recording, other.filePath("показания.csv"));
    QCOMPARE(openedIn, documents_.path());

    QFile(recording).open(QIODevice::WriteOnly);
    answerDialog("показания.csv", &openedIn);
    QCOMPARE(askOpenFile(nullptr, "Открыть", preferences::Folder::Recording, "CSV (*.csv)"), recording);
    QCOMPARE(openedIn, other.path());

    answerDialog("журнал", &openedIn);
    QCOMPARE(askSaveFile(nullptr, {"Журнал", preferences::Folder::Log, "журнал.txt", "Текст (*.txt)", "txt"}),
             QDir(documents_.path()).filePath("журнал.txt"));
    QCOMPARE(openedIn, documents_.path());
  }
};

QTEST_MAIN(FileDialogTest)
#include "test_file_dialog.moc"
