// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/paged/pages.h"

#include <algorithm>
#include <charconv>

#include "protocol/settings_checks.h"

namespace tavrin::paged {

// The size is compared first, so std::equal never runs past the end of kPasswordOk.
bool isPasswordOk(ByteView answer) {
  return answer.size() == kPasswordOk.size() && std::equal(answer.begin(), answer.end(), kPasswordOk.begin());
}

// The order of the tests matters: "OK" is itself two letters and would count as Refused if the
// letter test came first. "NO" is Refused; a lone "O", or "O" followed by 0x00, is Damaged.
PasswordAnswer passwordAnswer(ByteView answer) {
  if (answer.empty()) return PasswordAnswer::Silent;
  if (isPasswordOk(answer)) return PasswordAnswer::Accepted;
  const auto letter = [](uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); };
  if (answer.size() == kPasswordAnswerLength && std::all_of(answer.begin(), answer.end(), letter))
    return PasswordAnswer::Refused;
  return PasswordAnswer::Damaged;
}

Bytes pageReadFrame(uint8_t page) { return withCrc8({kRequestLead, kBroadcastAddress, kPageRead, page}); }
Bytes dataReadFrame() { return withCrc8({kRequestLead, kBroadcastAddress, kDataRead}); }
Bytes finalFrame() { return withCrc8({kRequestLead, kBroadcastAddress, kFinal}); }

SensorKind kindOf(ByteView page0) {
  // The kind byte is at position 4, so at least five bytes are needed before it may be indexed.
  if (page0.size() <= kKindByte) return SensorKind::NONE;
  switch (page0[kKindByte]) {
    case kKindAnalog: return SensorKind::PagedAnalog;
    case kKindDigital: return SensorKind::PagedDigital;
    default: return SensorKind::NONE;
  }
}

// The length test comes first, so the CRC at position 68 is looked up only in a reply that has it.
bool isIntactPage(ByteView reply) { return reply.size() == kPageFrameLength && crc8At(reply, kPageCrcByte); }

// Accepts 4 or 5 bytes. A longer answer fails too, which matters after AnalogSave's read of up to
// 68 bytes.
bool isWriteAnswerComplete(ByteView answer) {
  return answer.size() == kWriteAnswerLength - 1 || answer.size() == kWriteAnswerLength;
}

Bytes blankPageWrite(uint8_t page) {
  Bytes frame(kPageFrameLength, 0x00);
  frame[0] = kRequestLead;
  frame[1] = kBroadcastAddress;
  frame[2] = kPageWrite;
  frame[kPageNumberByte] = page;
  return frame;
}

// Call it last: a later change to positions 0-67 leaves the CRC stale. The frame must already be
// 69 bytes long.
void sealCrc8(Bytes& frame) { frame[kPageCrcByte] = crc8Of(ByteView(frame).first(kPageCrcByte)); }

std::optional<Bytes> pageCopyFrame(ByteView page3Reply) {
  if (page3Reply.size() < kPageFrameLength) return std::nullopt;
  Bytes frame = blankPageWrite(2);
  // The reply's own CRC-8 goes along: for a reply headed 3E FF 23 03 it is also right
  // for 31 FF 22 02, since the two headers differ by 0F 00 01 01, whose CRC-8 is 0.
  std::copy(page3Reply.begin() + kPageStart, page3Reply.begin() + kPageFrameLength, frame.begin() + kPageStart);
  return frame;
}

std::optional<Bytes> writeBackFrame(ByteView page1Reply) {
  if (!isIntactPage(page1Reply)) return std::nullopt;
  // The 0 is only a filler; the copy below starts at the page number byte and replaces it.
  Bytes frame = blankPageWrite(0);
  // Position 3 of the reply stands in for the page number.
  std::copy(page1Reply.begin() + kPageNumberByte, page1Reply.begin() + kPageCrcByte,
            frame.begin() + kPageNumberByte);
  sealCrc8(frame);
  return frame;
}

std::optional<DataRecord> parseDataRecord(ByteView reply) {
  if (reply.size() != kDataRecordLength || !crc8At(reply, kRecordCrc)) return std::nullopt;
  // The level is sent low byte first: 34 12 reads as 0x1234, or 4660.
  return DataRecord{reply[kRecordAddress], reply[kRecordTemperature], u16le(reply, kRecordLevel)};
}

namespace {
void put(Bytes& frame, const auto& fixedBytes) {
  for (const FixedByte& f : fixedBytes) frame[f.pos] = f.value;
}
// `to` is exclusive and positions are the same in both frames. Nothing is checked here, so callers
// test page 2's length first.
void copyRange(Bytes& frame, ByteView page2, std::size_t from, std::size_t to) {
  std::copy(page2.begin() + from, page2.begin() + to, frame.begin() + from);
}
}  // namespace

std::optional<Bytes> digitalPage3(ByteView page2) {
  if (page2.size() < kDigitalF2Needs) return std::nullopt;
  Bytes frame = blankPageWrite(3);
  // The last byte read is position 18, which is why 19 bytes of page 2 are enough.
  copyRange(frame, page2, kPageStart, kDigital.tail);
  put(frame, kDigitalTail);
  return frame;
}

std::optional<Bytes> analogPage3(ByteView page2) {
  if (page2.size() < kAnalog.sharedEnd) return std::nullopt;
  Bytes frame = blankPageWrite(3);
  copyRange(frame, page2, kPageStart, kAnalog.sharedEnd);
  // Must follow the copy, which also brings page 2's positions 4-6; the fixed FF 07 00 has to
  // replace them.
  put(frame, kAnalogFixed);
  return frame;
}

// The copied ranges 13-18, 20-23 and 28-31 miss every fixed position, so the order of the steps is
// free here. Positions 8 (filter) and 19 (output type) are still zero on return.
std::optional<Bytes> analogF2Page3(ByteView page2) {
  if (page2.size() < kAnalogF2Needs) return std::nullopt;
  Bytes frame = blankPageWrite(3);
  put(frame, kAnalogFixed);
  put(frame, kAnalogF2Fixed);
  copyRange(frame, page2, kAnalog.empty, kAnalog.full + 3);
  copyRange(frame, page2, kAnalog.analogMin, kAnalog.analogMax + 2);
  copyRange(frame, page2, kAnalog.freqMin, kAnalog.freqMax + 2);
  return frame;
}

// 4 + 62 + 2 + 1 bytes make the 69-byte frame. The CRC-16 leaves out the header; the CRC-8 covers
// everything before it, so it is added last.
Bytes analogSaveFrame(ByteView header, ByteView content) {
  Bytes frame(header.begin(), header.end());
  frame.insert(frame.end(), content.begin(), content.end());
  // Always two bytes, low first: a CRC-16 below 0x100 still sends its 0x00.
  const uint16_t crc = crcb(content);
  frame.push_back(static_cast<uint8_t>(crc & 0xFF));
  frame.push_back(static_cast<uint8_t>(crc >> 8));
  return withCrc8(std::move(frame));
}

std::optional<uint8_t> outputTypeCode(std::string_view text, bool rez) {
  // A negative rez in the table matches either flag, so the analog text gives 10 whether rez is on
  // or off.
  for (const auto& c : kOutputTypes)
    if (c.value.text == text && (c.value.rez < 0 || c.value.rez == int(rez))) return c.code;
  return std::nullopt;
}

std::string stepsToMaText(uint16_t steps) {
  char text[32];
  // std::to_chars ignores the locale, so the decimal separator is always a point. The largest
  // input, 65535, gives "320.1", far below 32 characters.
  auto [end, ec] = std::to_chars(text, text + sizeof text, roundHalfEven1(steps * kMaPerStep),
                                 std::chars_format::fixed, 1);
  return ec == std::errc() ? std::string(text, end) : std::string();
}

// The result fits 16 bits only for 0 to 320 mA; callers must keep to that range.
uint16_t maToSteps(int mA) { return static_cast<uint16_t>(roundHalfEven(mA / kMaPerStep)); }

bool currentStepsFit(long long minSteps, long long maxSteps) {
  const RangeLimits& l = kCurrentMaLimits;
  // Limits are converted by the same rounding as written values, so a range set exactly at a limit
  // still fits.
  const auto steps = [](long long mA) { return static_cast<long long>(maToSteps(static_cast<int>(mA))); };
  return rangeFits(minSteps, maxSteps, {steps(l.minLow), steps(l.minHigh), steps(l.maxLow), steps(l.maxHigh)});
}

double percentOf(double value, double low, double high) {
  // Avoids dividing by zero. Otherwise the result is not clamped: 300 between 200 and 600 gives
  // 25, and 100 gives -25.
  if (low == high) return 100.0;
  return (value - low) / ((high - low) / 100.0);
}

}  // namespace tavrin::paged
