// SPDX-License-Identifier: GPL-3.0-or-later
// tavrin-cli calibrate: sets the full or empty point, as measured or as typed, and reads both back.
#include <QJsonObject>
#include <cstdint>
#include <optional>
#include <string>

#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/sensor_command.h"
#include "logic/calibration.h"
#include "protocol/outcome.h"
#include "protocol/text.h"

namespace tavrin::cli {

int runCalibrate(const CliOptions& o, const std::atomic<bool>& interrupted) {
  if (o.words.size() != 1 || (o.words[0] != "full" && o.words[0] != "empty"))
    return usage("calibrate", say(TavrinCli::tr("для calibrate нужно full или empty")));
  const CalibrationPoint point = o.words[0] == "full" ? CalibrationPoint::Full : CalibrationPoint::Empty;
  if (o.value && !wholeValue(*o.value)) return fail(BadInput, say(TavrinCli::tr("для --value нужно целое число: %1"), {echoed(*o.value)}));

  Sensor s(o, &interrupted);
  if (int status = s.connect()) return status;
  if (int status = s.poll(true)) return status;
  std::string fullText = s.shown(Field::valueF), emptyText = s.shown(Field::valueE);
  std::string& asked = point == CalibrationPoint::Full ? fullText : emptyText;
  if (o.value) asked = *o.value;
  // The calibration tab's checks of the pair; a typed value is edit mode.
  const CalibrationRequest request = calibrationRequest(point, o.value.has_value(), emptyText, fullText);
  if (request.message) return fail(BadInput, reasonText(*request.message));
  if (request.tasks.empty())
    return fail(BadInput, say(TavrinCli::tr("точки калибровки — не целые числа: empty %1, full %2"),
                              {echoed(emptyText), echoed(fullText)}));
  // Edit mode writes both typed points; here only the one asked for is written.
  const Task forced = point == CalibrationPoint::Full ? Task::Fullforced : Task::Emptyforced;
  const TaskRequest task = o.value ? TaskRequest::forced(forced, *wholeValue(*o.value)) : request.tasks.front();
  if (int status = s.write(task)) return status;
  // The points as the sensor holds them now, read where it keeps them.
  const auto points = s.link->call<PointsResult>([](LinkContext& c) { return c.sensor().calibrationPoints(); });
  if (!points || points->outcome == Outcome::Closing) return s.interruptedStatus();
  if (endsConnection(points->outcome)) return fail(ExchangeFailed, lineFailure(points->outcome.why));
  if (points->outcome != Outcome::Done)
    return fail(ExchangeFailed, say(TavrinCli::tr("обмен не удался: точки калибровки не прочитаны (%1)"),
                                    {reasonText(outcomeReason(points->outcome))}));
  const auto number = [](const std::optional<uint32_t>& v) {
    return v ? std::optional<long long>(*v) : std::nullopt;
  };
  const auto full = number(points->full);
  const auto empty = number(points->empty);
  const auto reported = point == CalibrationPoint::Full ? full : empty;
  if (o.value && reported != wholeValue(asked))
    return fail(Refused, say(TavrinCli::tr("датчик отказал: точка читается как %1, а не %2"), {textOf(reported), echoed(asked)}));
  if (o.json)
    outJson({{"kind", sensorKindName(s.kind)}, {"point", qs(o.words[0])}, {"full", jsonOf(full)}, {"empty", jsonOf(empty)}});
  else
    out("full=" + textOf(full) + " empty=" + textOf(empty));
  return Ok;
}

}  // namespace tavrin::cli
