// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/catalogue.h"

#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace tavrin::test {

namespace {

// Reads a Qt translation catalogue into messages and checks it in two ways. catalogueFaults judges
// the entries as they stand, while catalogueGaps has lupdate refresh a temporary copy and reports
// the entries that come back marked. Both go through readCatalogue and turn an unreadable file
// into a line of their result, so a caller can't mistake it for a catalogue without faults.
struct Message {
  QString context, source, translation;
  bool finished = true;
};

std::optional<QList<Message>> readCatalogue(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QList<Message> all;
  QXmlStreamReader xml(&file);
  QString context;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == u"name") {
      context = xml.readElementText();
    } else if (xml.name() == u"message") {
      Message m;
      m.context = context;
      // Each child has to be consumed to its end, even an unwanted one, or the loop would step
      // into it instead of on to the next child.
      while (xml.readNextStartElement()) {
        if (xml.name() == u"source") {
          m.source = xml.readElementText();
        } else if (xml.name() == u"translation") {
          // unfinished, vanished or obsolete: none belongs in the catalogue.
          m.finished = !xml.attributes().hasAttribute("type");
          // Takes plain text only: a nested element, such as a plural form, is a reader error and
          // makes the whole catalogue unreadable.
          m.translation = xml.readElementText();
        } else {
          xml.skipCurrentElement();
        }
      }
      all << m;
    }
  }
  if (xml.hasError()) return std::nullopt;
  return all;
}

// A set ignores order and repetition, so "%1 of %2" agrees with "%2: %1". One digit is taken, so
// "%12" counts as "%1".
QSet<QString> placeholders(const QString& s) {
  QSet<QString> found;
  for (const auto& m : QRegularExpression("%\\d").globalMatch(s)) found << m.captured();
  return found;
}

}  // namespace

QStringList catalogueFaults(const QString& tsPath, int* messages) {
  const auto all = readCatalogue(tsPath);
  if (messages) *messages = all ? static_cast<int>(all->size()) : 0;
  if (!all) return {tsPath + ": cannot be read"};
  QStringList wrong;
  for (const Message& m : *all) {
    if (!m.finished || m.translation.trimmed().isEmpty() || placeholders(m.source) != placeholders(m.translation) ||
        m.source.endsWith('\n') != m.translation.endsWith('\n'))
      wrong << m.context + ": " + m.source;
  }
  return wrong;
}

std::optional<QStringList> catalogueGaps(const QString& tsPath, const QStringList& sources, const QString& includeDir) {
  const QString lupdate = QLibraryInfo::path(QLibraryInfo::BinariesPath) + "/lupdate";
  if (!QFileInfo(lupdate).isExecutable()) return std::nullopt;
  QTemporaryDir dir;
  // lupdate rewrites the file given to -ts, so it gets a copy and the catalogue at tsPath stays as
  // it was.
  const QString copy = dir.filePath("copy.ts");
  if (!QFile::copy(tsPath, copy)) return QStringList{tsPath + ": cannot be copied"};
  QProcess p;
  p.start(lupdate, QStringList(sources) << "-I" << includeDir << "-locations" << "none" << "-ts" << copy);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringList{"lupdate failed: " + p.readAllStandardError()};
  const auto after = readCatalogue(copy);
  if (!after) return QStringList{"the updated copy cannot be read"};
  QStringList gaps;
  // New texts come unfinished, texts the sources no longer wrap are marked vanished.
  for (const Message& m : *after)
    if (!m.finished) gaps << m.context + ": " + m.source;
  return gaps;
}

}  // namespace tavrin::test
