// SPDX-License-Identifier: GPL-3.0-or-later
// Paged sensors on the wire: the exchanges' frames, the 69-byte page frame, the digital
// data record, the page layouts of both variants and their code tables. Pure functions and
// tables only; every position counts within the 69-byte page frame (page byte 0 is
// position 4).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/codec.h"
#include "protocol/form_fields.h"
#include "protocol/link_defaults.h"
#include "protocol/vocabulary.h"

namespace tavrin::paged {

// ---- exchanges ------------------------------------------------------------------------

// Command bytes: "0x31 + 0xFF + command + [args] + CRC-8".
inline constexpr uint8_t kPageRead = 0x23;
inline constexpr uint8_t kPageWrite = 0x22;
inline constexpr uint8_t kDataRead = 0x06;
inline constexpr uint8_t kFinal = 0xFF;

// Bytes read for each exchange.
inline constexpr std::size_t kPageFrameLength = 69;  // a page read
inline constexpr std::size_t kWriteAnswerLength = 5;  // a page write
// Page-3 writes of the calibration writes and of AnalogSave read this much instead; the
// sensor answers 5 bytes, so the read always runs to the timeout.
inline constexpr std::size_t kLongWriteReadLimit = 68;
inline constexpr std::size_t kDataRecordLength = 9;
inline constexpr std::size_t kPasswordAnswerLength = 2;
inline constexpr std::size_t kFinalAnswerLength = 5;

// The password answer of a sensor that accepted the password.
inline constexpr std::array<uint8_t, 2> kPasswordOk = {'O', 'K'};
bool isPasswordOk(ByteView answer);
// What a password answer says. It carries no checksum, so only its shape tells a refusal
// (two ASCII letters other than "OK") from a line fault (nothing, too few bytes, or bytes
// no sensor sends there).
enum class PasswordAnswer { Accepted, Refused, Silent, Damaged };
PasswordAnswer passwordAnswer(ByteView answer);

// 31 FF 23 n C.
Bytes pageReadFrame(uint8_t page);
// 31 FF 06 C.
Bytes dataReadFrame();
// 31 FF FF C.
Bytes finalFrame();
// The page-2 read, made once by pageReadFrame: the polls and the writes send the same bytes.
inline const Bytes kPage2Read = pageReadFrame(2);

// Page 0, read at discovery: its first page byte tells the variant.
inline constexpr std::size_t kKindByte = 4;
inline constexpr uint8_t kKindAnalog = 0x41;   // 'A'
inline constexpr uint8_t kKindDigital = 0x44;  // 'D'
// The kind page 0 announces; NONE for another byte or a reply too short to hold it. The
// page's CRC is not tested: discovery takes the first answer as it comes.
SensorKind kindOf(ByteView page0);
// Whether a page-0 reply is long enough to carry the kind byte at all.
inline bool carriesKind(ByteView page0) { return page0.size() > kKindByte; }

// ---- page frame -----------------------------------------------------------------------

// "4 header bytes + 64 page bytes + CRC-8 of positions 0-67".
inline constexpr std::size_t kPageNumberByte = 3;
inline constexpr std::size_t kPageStart = 4;
inline constexpr std::size_t kPageLength = 64;
inline constexpr std::size_t kPageCrcByte = 68;

// A page reply that counts: all 69 bytes, and its CRC-8 matches. The digital poll accepts
// only such pages, and only such pages are written back into a sensor.
bool isIntactPage(ByteView reply);
// A page write's answer of the length the sensor gives ("3E FF 22 page", its CRC-8 possibly
// left off). Only the length is told: what the bytes say is not interpreted.
bool isWriteAnswerComplete(ByteView answer);
// A 69-byte page write of page n: header 31 FF 22 n, page bytes and CRC-8 still zero.
Bytes blankPageWrite(uint8_t page);
// Sets position 68 to the CRC-8 of positions 0-67.
void sealCrc8(Bytes& frame);
// Page 2 write of PageCopy: 31 FF 22 02 + positions 4-68 of the page-3 reply as they came,
// its CRC-8 byte included. No frame from a reply shorter than a page frame.
std::optional<Bytes> pageCopyFrame(ByteView page3Reply);
// Page 1 write-back of AnalogSave: 31 FF 22 + positions 3-67 of the page-1 reply + a fresh
// CRC-8. No frame from a reply that is short or fails its CRC-8: the fresh CRC would seal
// bytes garbled on the line into the sensor.
std::optional<Bytes> writeBackFrame(ByteView page1Reply);

// ---- numbers in pages -------------------------------------------------------------------

// A CNT field holding this has no value.
inline constexpr uint32_t kNoCnt = 0xFFFFFF;
inline constexpr bool hasCnt(uint32_t cnt) { return cnt != kNoCnt; }
inline constexpr uint32_t kU24Max = 0xFFFFFF;

// ---- data record (digital) --------------------------------------------------------------

struct DataRecord {
  uint8_t address;
  uint8_t temperature;
  uint16_t level;
};
// Counts only when exactly 9 bytes came and byte 8 is the CRC-8 of bytes 0-7.
std::optional<DataRecord> parseDataRecord(ByteView reply);

// Positions in the data record.
inline constexpr std::size_t kRecordAddress = 1;
inline constexpr std::size_t kRecordTemperature = 3;
inline constexpr std::size_t kRecordLevel = 4;
inline constexpr std::size_t kRecordCrc = 8;

// ---- layouts ----------------------------------------------------------------------------

// The calibration points sit at the same place in both variants.
inline constexpr std::size_t kEmptyValue = 13;  // u24
inline constexpr std::size_t kFullValue = 16;   // u24

struct FixedByte {
  std::size_t pos;
  uint8_t value;
};

// PagedDigital, pages 2 and 3.
struct DigitalLayout {
  std::size_t address = 4;
  std::size_t baudCode = 5;
  std::size_t genType = 6;
  std::size_t genInterval = 7;
  std::size_t filter = 8;
  std::size_t minReading = 9;   // u16
  std::size_t maxReading = 11;  // u16
  std::size_t empty = kEmptyValue;
  std::size_t full = kFullValue;
  std::size_t tail = 19;        // fixed tail of every page 3 up to position 67
  std::size_t cnt = 55;         // u24, page 2 only
};
inline constexpr DigitalLayout kDigital{};
// Page 3 positions 19-67: zero except these.
inline constexpr std::array<FixedByte, 3> kDigitalTail = {{{19, 0xFA}, {21, 0xEA}, {39, 0x40}}};
// A page 2 reply must reach this far for F2 to build page 3 from it (through the full value).
inline constexpr std::size_t kDigitalF2Needs = 19;

// PagedAnalog, pages 2 and 3 (alike up to position 33).
struct AnalogLayout {
  std::size_t filter = 8;
  std::size_t empty = kEmptyValue;
  std::size_t full = kFullValue;
  std::size_t outputType = 19;
  std::size_t analogMin = 20;   // u16, current steps
  std::size_t analogMax = 22;   // u16, current steps
  std::size_t freqMin = 28;     // u16
  std::size_t freqMax = 30;     // u16
  std::size_t sharedEnd = 34;   // first position where pages 2 and 3 differ
  std::size_t cnt = 63;         // u24, page 2 only
  std::size_t contentEnd = 66;  // page 3 content is positions 4-65
  std::size_t crc16 = 66;       // page 3: CRC-16 of the content, low byte first
};
inline constexpr AnalogLayout kAnalog{};
// Every analog page 3 carries these; positions 34-63 are zero.
inline constexpr std::array<FixedByte, 5> kAnalogFixed = {
    {{4, 0xFF}, {5, 0x07}, {6, 0x00}, {64, 0xAA}, {65, 0xEC}}};
// F2 writes these where the calibration writes carry page 2's bytes.
inline constexpr std::array<FixedByte, 11> kAnalogF2Fixed = {{{7, 0x00},
                                                              {9, 0x40},
                                                              {10, 0x00},
                                                              {11, 0x00},
                                                              {12, 0x00},
                                                              {24, 0xFF},
                                                              {25, 0xFF},
                                                              {26, 0x00},
                                                              {27, 0x00},
                                                              {32, 0xFF},
                                                              {33, 0xFF}}};
// F2 takes page 2 up to the frequency maximum.
inline constexpr std::size_t kAnalogF2Needs = 32;

// Page 3 of the digital variant as every write starts it: page 2's positions 4-18 and the
// fixed tail; CRC-8 not yet set. Empty when page 2 is too short.
std::optional<Bytes> digitalPage3(ByteView page2);
// Page 3 of the analog variant as the calibration writes start it: page 2's positions
// 7-33, the fixed bytes, zeros; CRC-16 and CRC-8 not yet set. Empty when page 2 is too short.
std::optional<Bytes> analogPage3(ByteView page2);
// Page 3 of the analog variant as F2 starts it: the fixed bytes of F2, page 2's empty and
// full values and its four limits (F2 replaces them when the form passes).
std::optional<Bytes> analogF2Page3(ByteView page2);
// AnalogSave's page-3 write: header + content + CRC-16 of the content (low byte first) +
// CRC-8 of all that. Header 4 bytes, content 62 bytes.
Bytes analogSaveFrame(ByteView header, ByteView content);

// ---- code tables --------------------------------------------------------------------------

template <class V>
struct Code {
  uint8_t code;
  V value;
};

// Baud code (digital position 5); there is no code 6.
inline constexpr std::array<Code<int>, 5> kBaudCodes = {{{5, 9600}, {7, 19200}, {8, 38400}, {9, 57600}, {10, 115200}}};
constexpr bool baudCodesCoverTheSpeeds() {
  for (int rate : kBaudRates) {
    bool coded = false;
    for (const auto& c : kBaudCodes) coded = coded || c.value == rate;
    if (!coded) return false;
  }
  return kBaudCodes.size() == kBaudRates.size();
}
static_assert(baudCodesCoverTheSpeeds(), "a code for every speed the program offers");
// Filter code (position 8) and the text of varS.
inline constexpr std::array<Code<std::string_view>, 4> kFilterCodes = {
    {{30, kFilterTexts[0]}, {20, kFilterTexts[1]}, {10, kFilterTexts[2]}, {0, kFilterTexts[3]}}};
// Generation type code (digital position 6) and the text of varAutoGenType.
inline constexpr std::array<Code<std::string_view>, 3> kGenTypeCodes = {
    {{0, kGenerationTexts[0]}, {1, kGenerationTexts[1]}, {2, kGenerationTexts[2]}}};

inline constexpr std::string_view kOutputAnalog = kTypeAnalog;
inline constexpr std::string_view kOutputFrequency = kTypeFrequency;
struct OutputType {
  std::string_view text;  // varTypeA
  int rez;                // varRez: 0 off, 1 on, -1 not used
  bool operator==(const OutputType&) const = default;
};
// Output type code (analog position 19).
inline constexpr std::array<Code<OutputType>, 3> kOutputTypes = {
    {{10, {kOutputAnalog, -1}}, {20, {kOutputFrequency, 0}}, {21, {kOutputFrequency, 1}}}};

template <class V, std::size_t N>
std::optional<V> valueOf(const std::array<Code<V>, N>& table, uint8_t code) {
  for (const auto& c : table)
    if (c.code == code) return c.value;
  return std::nullopt;
}

template <class V, std::size_t N>
std::optional<uint8_t> codeOf(const std::array<Code<V>, N>& table, const V& value) {
  for (const auto& c : table)
    if (c.value == value) return c.code;
  return std::nullopt;
}

// Output type code for varTypeA and varRez; empty for a text outside the table.
std::optional<uint8_t> outputTypeCode(std::string_view text, bool rez);

// ---- current steps ------------------------------------------------------------------------

// One step of the analog output; slightly above 20/4095, and both conversions use exactly it.
inline constexpr double kMaPerStep = 0.0048840048840049;
// Steps as mA with one decimal, ties to even: 4095 -> "20.0", 409 and 410 -> "2.0".
std::string stepsToMaText(uint16_t steps);
// Whole mA as steps, ties to even: 2 -> 409, 10 -> 2047, 20 -> 4095.
uint16_t maToSteps(int mA);
// A current range as the page holds it, in steps: the current output's limits in whole mA.
bool currentStepsFit(long long minSteps, long long maxSteps);

// ---- percentages --------------------------------------------------------------------------

// (value - low) / ((high - low) / 100) in floating point; 100 when low equals high.
double percentOf(double value, double low, double high);

}  // namespace tavrin::paged
