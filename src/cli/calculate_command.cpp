// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-cli calculate: the calibration points for a probe length, with no sensor.
#include <QJsonObject>
#include <string>

#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/sensor_command.h"
#include "logic/calibration.h"
#include "protocol/text.h"

namespace tavrin::cli {

int runCalculate(const CliOptions& o) {
  if (o.words.size() != 1) return usage("calculate", say(TavrinCli::tr("для calculate нужна одна длина зонда в см")));
  // The window takes anything that is not a number for 0 ("under 15 cm"); a script is told
  // what it gave instead.
  if (!wholeValue(o.words[0]))
    return fail(BadInput, say(TavrinCli::tr("длина зонда — целое число сантиметров цифрами 0-9, а не \"%1\""), {echoed(o.words[0])}));
  const ProbeLengthResult result = computeFromProbeLength(o.words[0]);
  if (!result.points)
    return fail(BadInput, result.message ? reasonText(*result.message) : say(TavrinCli::tr("для этой длины точек нет")));
  if (o.json)
    outJson({{"length", qs(o.words[0])}, {"full", static_cast<qint64>(result.points->full)},
             {"empty", static_cast<qint64>(result.points->empty)}});
  else
    out("full=" + std::to_string(result.points->full) + " empty=" + std::to_string(result.points->empty));
  return Ok;
}

}  // namespace tavrin::cli
