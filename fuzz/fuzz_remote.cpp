// SPDX-License-Identifier: GPL-3.0-or-later
// Remote configuration: the pasted reply decoder and the request builder.
#include <fuzzer/FuzzedDataProvider.h>

#include "checked_session.h"
#include "protocol/addressed/frames.h"
#include "protocol/addressed/records.h"
#include "protocol/addressed/remote.h"

using namespace tavrin;
using namespace tavrin::addressed;
using tavrin::fuzz::require;

namespace {
// One drawn bool picks between a ready-made typical text and up to 16 arbitrary characters, so
// both plausible and malformed fields reach the form. The range is inclusive, hence the size less
// one.
std::string typedText(FuzzedDataProvider& d) {
  if (d.ConsumeBool())
    return std::string(fuzz::kTypical[d.ConsumeIntegralInRange<std::size_t>(0, fuzz::kTypical.size() - 1)]);
  return d.ConsumeRandomLengthString(16);
}
}  // namespace

// The first bool sends the rest of the input either to the reply decoder or, field by field, to
// the request builder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzedDataProvider d(data, size);
  if (d.ConsumeBool()) {
    const std::string pasted = d.ConsumeRemainingBytesAsString();
    const DecodedReply r = Decode(pasted);
    require(r.title == kDecodeTitle, "decode title");
    // Success and exactly eight lines go together: a failed decode must not give eight.
    require(r.outcome.ok() == (r.lines.size() == 8), "decoded lines");
    require(!r.console.empty() && r.console.front() == pasted, "decode console echo");
    return 0;
  }

  RemoteRequestForm form;
  // The upper bound is inclusive on purpose: drawing size() itself selects no listed type and puts
  // typed text in its place.
  const auto type = d.ConsumeIntegralInRange<std::size_t>(0, kRemoteRequestTypes.size());
  form.zapr = type < kRemoteRequestTypes.size() ? std::string(kRemoteRequestTypes[type]) : typedText(d);
  form.address = typedText(d);
  form.level = typedText(d);
  form.newVarD = d.ConsumeBool();
  form.newvarT = d.ConsumeBool();
  form.newvarG = d.ConsumeBool();
  form.newvarS = typedText(d);
  const RemoteRequest r = CreateZapr(form);
  if (!r.text) return 0;
  const auto frame = fromHex(*r.text);
  // The one-byte "00" has to pass this check as well; it is set aside only afterwards.
  require(frame.has_value() && !frame->empty() && crc8Of(*frame) == 0, "a request whose CRC-8 does not check");
  if (frame->size() == 1) return 0;  // "00": no frame
  require(frame->size() >= kQueryLength && (*frame)[0] == kRequestLead, "a request's shape", *frame);
  require((*frame)[1] >= 1, "a request to address 0", *frame);
  const uint8_t command = (*frame)[2];
  if (command == kStatus) {
    require(frame->size() == kQueryLength, "status query length", *frame);
  } else {
    // Every command but the status query changes the sensor, so it must carry the guard.
    require(hasWriteGuard(*frame), "a remote write without its guard", *frame);
    if (command == kSettingsWrite) {
      require(frame->size() == kSettingsWriteLength, "settings request length", *frame);
      // The mode byte follows the flags byte directly.
      const uint8_t mode = (*frame)[kWriteArgsByte + 1];
      require(decodeFlags((*frame)[kWriteArgsByte]).has_value() && thermalOf(mode) && filterOf(mode),
              "settings request bytes outside their tables", *frame);
    } else {
      require((command == kForcedFull || command == kForcedEmpty) && frame->size() == kForcedLength,
              "forced request shape", *frame);
    }
  }
  return 0;
}
