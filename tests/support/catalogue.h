// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of a translation catalogue (.ts): every text translated, and no text the sources
// wrap missing from it. A text left out shows in Russian where English was asked for.
#pragma once

#include <QStringList>
#include <optional>

namespace tavrin::test {

// The catalogue's faults, one line each ("context: source"): a translation unfinished or
// empty, or with other placeholders (%1...) or another line end than its source. `messages`
// gets the number of texts read; a catalogue that cannot be read is one fault.
QStringList catalogueFaults(const QString& tsPath, int* messages = nullptr);

// The translation tool run over `sources` (folders or files) into a copy of the catalogue: the
// texts it adds or drops, one line each; empty when the catalogue is up to date. Nothing when
// the tool is missing.
std::optional<QStringList> catalogueGaps(const QString& tsPath, const QStringList& sources, const QString& includeDir);

}  // namespace tavrin::test
