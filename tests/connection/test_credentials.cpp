// SPDX-License-Identifier: GPL-3.0-or-later
// A site's password override is taken from the user's settings file only while no one but
// its owner may change it; otherwise the factory value holds and a console line names the
// file. (Each test process has a settings folder of its own: support/per_test.)
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

#include "connection/credentials.h"
#include "protocol/factory_password.h"

using namespace tavrin;

namespace {
const std::string kFactory(kFactoryPassword.data(), kFactoryPassword.size());

QString settingsFile() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tavrin", "TavrinMonitor").fileName();
}
}  // namespace

class CredentialsTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QFile::remove(settingsFile()); }

  void overrideTakenOnlyFromAFileOthersCannotChange_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("trusted");
    QTest::newRow("0600") << 0600 << true;
    QTest::newRow("0644") << 0644 << true;
    QTest::newRow("0664 (group may write)") << 0664 << false;
    QTest::newRow("0666 (anyone may write)") << 0666 << false;
  }
  void overrideTakenOnlyFromAFileOthersCannotChange() {
    QFETCH(int, mode);
    QFETCH(bool, trusted);
    const QString file = settingsFile();
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("[General]\nservicePassword=site-own-1\n");
    }
    QFile::Permissions perms;
    if (mode & 0400) perms |= QFile::ReadOwner;
    if (mode & 0200) perms |= QFile::WriteOwner;
    if (mode & 0040) perms |= QFile::ReadGroup;
    if (mode & 0020) perms |= QFile::WriteGroup;
    if (mode & 0004) perms |= QFile::ReadOther;
    if (mode & 0002) perms |= QFile::WriteOther;
    QVERIFY(QFile::setPermissions(file, perms));

    QCOMPARE(servicePassword(), trusted ? std::string("site-own-1") : kFactory);
    QCOMPARE(devicePassword(), kFactory);  // not overridden: the factory value either way
    const std::string line = untrustedPasswordOverrideLine();
    if (trusted) {
      QCOMPARE(line, std::string());
    } else {
      QVERIFY2(line.find(file.toStdString()) != std::string::npos, line.c_str());
      QVERIFY(line.find("заводские") != std::string::npos);
      QVERIFY(line.find("site-own-1") == std::string::npos);  // never the password itself
    }
  }
};

QTEST_GUILESS_MAIN(CredentialsTest)
#include "test_credentials.moc"
