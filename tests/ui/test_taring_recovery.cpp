// SPDX-License-Identifier: GPL-3.0-or-later
// The taring table that survives the program: the recovery file written as rows come and
// go, the table offered back after a kill, what each row knows (time, settling, sensor),
// the rows that did not rise, and the wait for a settled reading.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <thread>

#include "logic/taring_record.h"
#include "ui/form_model.h"
#include "ui/taring_graph.h"
#include "ui/taring_tab.h"

using namespace tavrin;

namespace {

// Feeds a TaringTab by hand: levels go in through the lastLevel hook and noteReading, and rows are
// read back from the list, the record and the files. Recovery tests keep an order: the tab is
// given its file, presses add rows, flushRecovery completes the write and returns an error text or
// nothing, and then the file is read or offered to a new Fixture. The kill test starts this same
// program as a child, which main tells apart by an environment variable.
const TaringSensor kSensor{SensorKind::Addressed, 5, 7};
// Readings of the tank as it fills: 0, 10, 20, 30 litres.
const long long kReadings[] = {100, 350, 620, 880};

// Member order matters. The tab comes last because its initializer calls hooks(), whose lambdas
// capture this and use the members above; it is also destroyed first, so those members are still
// alive while it goes. The captured this means a Fixture must stay where it was built.
struct Fixture {
  FormModel model;
  // Empty until the first press, which stands for a link without a reading so far.
  std::optional<long long> reading;
  SensorKind kind = SensorKind::Addressed;
  QStringList lines;
  QStringList troubles;
  TaringTab tab{model, hooks()};

  // The lambdas look up reading and kind when they are called, so a test can change them after the
  // tab is built.
  LinkHooks hooks() {
    LinkHooks h;
    h.console = [this](const std::string& l) { lines << QString::fromStdString(l); };
    h.trouble = [this](const std::string& l) { troubles << QString::fromStdString(l); };
    h.lastLevel = [this] { return reading; };
    h.sensorKind = [this] { return kind; };
    h.sensor = [] { return kSensor; };
    return h;
  }
  template <typename W = QWidget>
  W* child(const char* name) {
    auto* w = tab.findChild<W*>(QString::fromLatin1(name));
    if (!w) qFatal("no widget %s", name);
    return w;
  }
  // Sets the level before the click, because the tab takes its reading from there. The portion is
  // what was added since the row before: "0", "10", "10" make rows of 0, 10 and 20 litres.
  void press(long long level, const QString& portion) {
    reading = level;
    model.setText(Field::valuePortion, portion);
    QTest::mouseClick(child<QPushButton>("btnPortion"), Qt::LeftButton);
  }
  // The rows of kReadings from `from` up to, not including, `to`; 10 litres each after the first.
  void fill(int from, int to) {
    // The first row passes "10" as well but counts as 0 litres, so fill(0, 3) ends at 20 litres
    // and a following fill(3, 4) at 30.
    for (int i = from; i < to; ++i) press(kReadings[i], "10");
  }
  QListWidget* list() { return child<QListWidget>("Portion_listbox"); }
  QStringList rows() {
    QStringList out;
    for (int i = 0; i < list()->count(); ++i) out << list()->item(i)->text();
    return out;
  }
  // Saves through the tab's own "Сохранить" into `path`.
  void save(const QString& path) {
    // The dialog is replaced by a function that answers at once, so no window waits for a user. It
    // captures path by value because the tab keeps the function after save returns.
    tab.setSaveDialog([path](QWidget*, const TaringTab::SaveRequest&) { return path; });
    QTest::mouseClick(child<QPushButton>("btnSaveLog"), Qt::LeftButton);
  }
};

// A file that cannot be opened gives "<missing>", which stands out in a failure message and cannot
// be mistaken for an empty file.
QByteArray readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll();
}

// Asks a default TaringRecovery for its place, so the tests, the child process and each
// offerRecovery(TaringRecovery()) meet at the same file.
QString recoveryPath() { return TaringRecovery().path(); }

// The killed program: three rows into the recovery file, then it waits to be killed.
int recordThreeRowsAndWait() {
  Fixture f;
  f.tab.keepRecoveryIn(recoveryPath());
  f.fill(0, 3);
  // The 3 becomes the child's exit code. "ready" is then not printed, and the parent's check for
  // that word fails.
  if (!f.tab.flushRecovery().isEmpty()) return 3;
  std::printf("ready\n");
  // Output to a pipe is buffered; without the flush the parent would wait for a word still held in
  // this process. It comes after flushRecovery, so "ready" means that the rows are in the file.
  std::fflush(stdout);
  // Does not return, so the Fixture's destructor does not run and cannot write anything late: the
  // file has to be complete already.
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

}  // namespace

// Where a test needs the next program start, it builds another Fixture, so rows can come back
// through the recovery file alone.
class TaringRecoveryTest : public QObject {
  Q_OBJECT

 private slots:
  // QTest calls this before each test function and each data row. The whole folder goes, including
  // tables put aside by a declined offer, which lets a test count those files from zero.
  void init() {
    // Every test starts with no table left over in the data folder.
    QDir(QFileInfo(recoveryPath()).absolutePath()).removeRecursively();
  }

  void theDataFolderIsTheTestsOwn() {
    // init deletes this folder with all that is in it, so it has to lie under the test prefix and
    // not among a user's own tables.
    QVERIFY2(recoveryPath().startsWith("/tmp/tavrin-test-data-"), qPrintable(recoveryPath()));
  }

  // The proof is a comparison: three restored rows plus one new row must save the same bytes, and
  // draw the same graph, as four rows entered without a break.
  void killedMidTableContinuesAsIfNeverInterrupted() {
    QProcess child;
    auto env = QProcessEnvironment::systemEnvironment();
    // Makes main record rows instead of running the tests. The rest of the environment is passed
    // on unchanged, so the child finds the same recovery folder.
    env.insert("TAVRIN_TEST_TARING_CHILD", "1");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    // Output can arrive in pieces, so it is gathered until the word is there. The 60 seconds limit
    // each wait for new data, not the whole loop.
    QByteArray said;
    while (!said.contains("ready") && child.waitForReadyRead(60000)) said += child.readAllStandardOutput();
    QVERIFY2(said.contains("ready"), child.readAllStandardError().constData());
    // Still running at this point, so the end seen below comes from the signal.
    QCOMPARE(child.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(10000));
    // SIGKILL cannot be caught, and QProcess reports a death by signal as CrashExit.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // The next start.
    Fixture resumed;
    QString question;
    resumed.tab.offerRecovery(TaringRecovery(), [&question](const QString& q) {
      question = q;
      return true;
    });
    QVERIFY2(question.contains(QDate::currentDate().toString("yyyy-MM-dd")), qPrintable(question));
    // Three rows at 0, 10 and 20 litres: the question gives the number of rows, the last volume
    // and the sensor from kSensor.
    QVERIFY2(question.contains("строк 3") && question.contains("20 л") && question.contains("Addressed, адрес 5, ПО 7"),
             qPrintable(question));
    QCOMPARE(resumed.tab.table().paramL(), 3);
    // An empty table shows "Начать" here, so "Добавить" means that the tab goes on with the old
    // table.
    QCOMPARE(resumed.child<QPushButton>("btnPortion")->text(), "Добавить");
    // Three points are joined by two segments.
    QCOMPARE(resumed.tab.graph().segments().size(), 2u);
    QVERIFY(resumed.list()->item(2)->toolTip().contains("Addressed, адрес 5, ПО 7"));
    resumed.fill(3, 4);
    QTemporaryDir dir;
    resumed.save(dir.filePath("resumed.txt"));

    Fixture straight;
    straight.fill(0, 4);
    straight.save(dir.filePath("straight.txt"));
    QCOMPARE(readAll(dir.filePath("resumed.txt")), readAll(dir.filePath("straight.txt")));
    QCOMPARE(resumed.tab.graph().segments(), straight.tab.graph().segments());

    // The fourth row went to the file too, and the saved table is no longer offered.
    QVERIFY(resumed.tab.flushRecovery().isEmpty());
    // resumed did not call keepRecoveryIn, so accepting the offer must itself have tied the tab to
    // the file.
    const auto record = TaringRecovery().read();
    QVERIFY(record);
    QCOMPARE(record->entries.size(), 4u);
    QVERIFY(record->saved);
    QVERIFY(!TaringRecovery::worthOffering(*record));
  }

  void declinedTableIsKeptAsideAndTheTabStartsEmpty() {
    {
      // The scope ends this Fixture before the next one starts, as closing the program would. Its
      // two rows were not saved, so they are still worth offering.
      Fixture first;
      first.tab.keepRecoveryIn(recoveryPath());
      first.fill(0, 2);
      QVERIFY(first.tab.flushRecovery().isEmpty());
    }
    const QByteArray before = readAll(recoveryPath());
    Fixture next;
    next.tab.offerRecovery(TaringRecovery(), [](const QString&) { return false; });
    QCOMPARE(next.tab.table().paramL(), 0);
    QCOMPARE(next.child<QPushButton>("btnPortion")->text(), "Начать");
    // The text after the hyphen holds the date of the copy put aside.
    const QStringList aside =
        QDir(QFileInfo(recoveryPath()).absolutePath()).entryList({"taring-recovery-*.json"}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QVERIFY2(aside.front().contains(QDate::currentDate().toString("yyyy-MM-dd")), qPrintable(aside.front()));
    // Byte for byte the old file, so declining loses nothing.
    QCOMPARE(readAll(QFileInfo(recoveryPath()).absoluteDir().filePath(aside.front())), before);
    QVERIFY(next.lines.join('\n').contains("отложена в"));

    // The new table goes to the recovery file again; a start after it is asked about it alone.
    next.fill(0, 1);
    QVERIFY(next.tab.flushRecovery().isEmpty());
    // One row, not three: the two declined rows must not mix with the new table.
    QCOMPARE(TaringRecovery().read()->rows.size(), 1u);
  }

  void deletionsReachTheFileAndAnEmptiedTableIsNotOffered() {
    Fixture f;
    f.tab.keepRecoveryIn(recoveryPath());
    f.fill(0, 3);
    // Each click takes one row away: three rows become two here, and the two clicks further down
    // empty the table.
    QTest::mouseClick(f.child<QPushButton>("btnPortionDel"), Qt::LeftButton);
    QVERIFY(f.tab.flushRecovery().isEmpty());
    auto record = TaringRecovery().read();
    QCOMPARE(record->rows.size(), 2u);
    QCOMPARE(record->entries.size(), 2u);
    QCOMPARE(record->segments.size(), 2u);  // the graph keeps what it drew
    QTest::mouseClick(f.child<QPushButton>("btnPortionDel"), Qt::LeftButton);
    QTest::mouseClick(f.child<QPushButton>("btnPortionDel"), Qt::LeftButton);
    QVERIFY(f.tab.flushRecovery().isEmpty());
    record = TaringRecovery().read();
    // The file still exists and can be read, but it holds no rows.
    QVERIFY(record->rows.empty());
    bool asked = false;
    Fixture next;
    // Notes the call and answers yes in one expression; asked stays false if the question is not
    // put at all.
    next.tab.offerRecovery(TaringRecovery(), [&asked](const QString&) { return asked = true; });
    QVERIFY(!asked);
  }

  void damagedRecoveryFileIsNotOffered_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not JSON") << QByteArray("0                 100");
    // Starts like a real recovery file but ends inside a string, as a half-written one would.
    QTest::newRow("cut short") << QByteArray("{\"taringRecovery\": 1, \"rows\": [\"0  ");
    // A row's text that says other numbers than its entry would save a different table.
    QTest::newRow("row and entry differ")
        << QByteArray(R"({"taringRecovery":1,"rows":["0                 100"],"entries":[{"litres":0,"level":101}]})");
  }
  void damagedRecoveryFileIsNotOffered() {
    QFETCH(QByteArray, bytes);
    // init has removed the folder, and QFile does not create missing folders, so opening the file
    // for writing would fail without this.
    QDir().mkpath(QFileInfo(recoveryPath()).absolutePath());
    QFile file(recoveryPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    bool asked = false;
    Fixture f;
    f.tab.offerRecovery(TaringRecovery(), [&asked](const QString&) { return asked = true; });
    QVERIFY(!asked);
    QCOMPARE(f.tab.table().paramL(), 0);
  }

  void anUnwritableRecoveryFileIsSaidNotHidden() {
    QTemporaryDir dir;
    // A folder where the file should be: no write can take its place.
    QVERIFY(QDir(dir.path()).mkpath("taring-recovery.json"));
    Fixture f;
    f.tab.keepRecoveryIn(dir.filePath("taring-recovery.json"));
    f.fill(0, 1);
    // flushRecovery returns the error text; an empty string means that the write succeeded.
    QVERIFY(!f.tab.flushRecovery().isEmpty());
    // QTRY_VERIFY keeps the event loop running until the condition holds or its time is up, so the
    // message may reach the trouble hook after the flush.
    QTRY_VERIFY(f.troubles.join('\n').contains("Файл восстановления таблицы тарирования не записан"));
    QCOMPARE(f.tab.table().paramL(), 1);  // the row itself stands
  }

  // ----- what each row knows

  void rowsKnowTheirTimeSettlingAndSensor() {
    Fixture f;
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    f.press(100, "0");  // no reading seen by the tab yet: settling unknown
    // The second argument says whether the reading has settled, and the next press stores it with
    // the row. Unknown, false and true stay three separate states, in the record as well as in the
    // tooltip.
    f.tab.noteReading(350, false);
    f.press(350, "10");
    f.tab.noteReading(360, true);
    f.press(360, "10");
    const auto r = f.tab.record();
    QCOMPARE(r.entries.size(), 3u);
    QCOMPARE(r.entries[0].stable, std::nullopt);
    QCOMPARE(r.entries[1].stable, std::optional(false));
    QCOMPARE(r.entries[2].stable, std::optional(true));
    for (const auto& e : r.entries) {
      QVERIFY(e.ms && *e.ms >= before);
      QCOMPARE(e.sensor, std::optional(kSensor));
    }
    const QString tip = f.list()->item(2)->toolTip();
    QVERIFY2(tip.contains("Время: " + QDate::currentDate().toString("yyyy-MM-dd")), qPrintable(tip));
    QVERIFY2(tip.contains("Стабильно: да"), qPrintable(tip));
    QVERIFY2(f.list()->item(1)->toolTip().contains("Стабильно: нет"), qPrintable(f.list()->item(1)->toolTip()));
    QVERIFY2(f.list()->item(0)->toolTip().contains("Стабильно: неизвестно"), qPrintable(f.list()->item(0)->toolTip()));
    // The rows' text is what it always was.
    QCOMPARE(f.rows(), (QStringList{"0" + QString(17, ' ') + "100", "10" + QString(15, ' ') + "350",
                                    "20" + QString(15, ' ') + "360"}));
  }

  // 400 after 400 stays level and 380 after 400 falls, so both rows are marked; 700 is above every
  // earlier level and looks normal again.
  void rowsThatDidNotRiseAreMarkedAndNamed() {
    Fixture f;
    f.press(100, "0");
    f.press(400, "10");
    f.press(400, "10");  // level stayed
    f.press(380, "10");  // level fell
    f.press(700, "10");
    // Row 1 rose from 100 to 400, so its colour serves as the normal one.
    const QColor normal = f.list()->item(1)->foreground().color();
    // List items count from 0 and the log from 1: items 2 and 3 are "строка 3" and "строка 4".
    for (int i : {2, 3}) {
      QVERIFY(f.list()->item(i)->foreground().color() != normal);
      QVERIFY(f.list()->item(i)->toolTip().contains("Уровень не выше"));
    }
    QCOMPARE(f.list()->item(4)->foreground().color(), normal);
    const QString log = f.lines.join('\n');
    QVERIFY2(log.contains("строка 3 (20 л): уровень 400 не выше") && log.contains("строка 4 (30 л): уровень 380 не выше"),
             qPrintable(log));
    QVERIFY(!log.contains("строка 5"));
    QCOMPARE(notRisingRows(f.tab.record().entries), (std::vector<std::size_t>{2, 3}));
  }

  // ----- waiting for a settled reading

  void waitingTakesTheFirstSettledReading() {
    // With waiting on, a press adds no row by itself. The level 100 at the press and the unsettled
    // 120 are passed over; the settled 130 becomes the row.
    Fixture f;
    f.tab.setWaitForStable(true);
    f.press(100, "0");
    QVERIFY(f.tab.waitingForStable());
    QCOMPARE(f.tab.table().paramL(), 0);
    QVERIFY(f.troubles.last().contains("ждёт стабилизации"));
    f.tab.noteReading(120, false);
    QCOMPARE(f.tab.table().paramL(), 0);
    f.tab.noteReading(130, true);
    QVERIFY(!f.tab.waitingForStable());
    QCOMPARE(f.rows(), QStringList{"0" + QString(17, ' ') + "130"});
    QCOMPARE(f.tab.record().entries[0].stable, std::optional(true));
    // A later press waits again, and takes the settled reading of its moment.
    f.press(400, "10");
    QCOMPARE(f.tab.table().paramL(), 1);
    QTest::mouseClick(f.child<QPushButton>("btnPortionDel"), Qt::LeftButton);  // ignored while waiting
    QCOMPARE(f.tab.table().paramL(), 1);
    f.tab.noteReading(410, true);
    QCOMPARE(f.rows().last(), "10" + QString(15, ' ') + "410");
  }

  void waitEndsWithoutARow_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("second press") << "press";
    QTest::newRow("connection dropped") << "drop";
    QTest::newRow("entry turned off") << "off";
  }
  // After each way of ending the wait, a settled reading of 130 still arrives. A wait that was not
  // really cleared would turn it into a row.
  void waitEndsWithoutARow() {
    QFETCH(QString, how);
    Fixture f;
    f.tab.setWaitForStable(true);
    f.press(100, "0");
    QVERIFY(f.tab.waitingForStable());
    // While the tab waits, the same button cancels instead of starting a second wait.
    if (how == "press") QTest::mouseClick(f.child<QPushButton>("btnPortion"), Qt::LeftButton);
    if (how == "drop") f.tab.connectionDropped();
    if (how == "off") f.tab.setWaitForStable(false);
    QVERIFY(!f.tab.waitingForStable());
    QVERIFY2(f.troubles.last().contains("строка не добавлена"), qPrintable(f.troubles.last()));
    f.tab.noteReading(130, true);
    QCOMPARE(f.tab.table().paramL(), 0);
  }

  // ----- the CSV

  void csvRoundTrips() {
    // A QDateTime built without a time zone is local time, so the expected text 09:26:53 holds in
    // whatever zone the test runs.
    const qint64 t = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)).toMSecsSinceEpoch();
    const std::vector<TaringEntry> entries = {
        {0, 100, t, true, kSensor},
        {10, 350, t + 61000, false, kSensor},
        {20, 350, std::nullopt, std::nullopt, std::nullopt},  // a row from the text file
    };
    const std::string csv = taringCsv(entries);
    // rfind with position 0 can match at the very start and nowhere else, which makes it a "starts
    // with" check.
    QVERIFY(csv.rfind("litres,level,time,stable\n0,100,2026-03-14T09:26:53", 0) == 0);
    // Unknown time and settling are written as empty fields, and the loop below expects them back
    // as nullopt.
    QVERIFY(csv.find("\n20,350,,\n") != std::string::npos);
    const auto back = readTaringCsv(csv);
    QVERIFY(back);
    QCOMPARE(back->size(), 3u);
    // The sensor is not compared: the CSV has no column for it, so it does not come back.
    for (std::size_t i = 0; i < entries.size(); ++i) {
      QCOMPARE((*back)[i].litres, entries[i].litres);
      QCOMPARE((*back)[i].level, entries[i].level);
      QCOMPARE((*back)[i].ms, entries[i].ms);
      QCOMPARE((*back)[i].stable, entries[i].stable);
    }
    // Writing the rows just read gives the same text again, so reading drops nothing that the file
    // holds.
    QCOMPARE(taringCsv(*back), csv);
    // A level that is not a number, or a header other than the expected one, refuses the whole
    // file instead of skipping a row.
    QVERIFY(!readTaringCsv("litres,level,time,stable\n0,abc,,\n"));
    QVERIFY(!readTaringCsv("level,litres\n0,1\n"));
  }
};

// Written out instead of QTEST_MAIN because the child run has to branch off before the tests
// start. The QApplication comes first, since both branches build widgets.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (qEnvironmentVariableIsSet("TAVRIN_TEST_TARING_CHILD")) return recordThreeRowsAndWait();
  TaringRecoveryTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_taring_recovery.moc"
