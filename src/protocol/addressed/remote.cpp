// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/addressed/remote.h"

#include "protocol/addressed/frames.h"
#include "protocol/addressed/records.h"
#include "protocol/codec.h"
#include "protocol/text.h"

namespace tavrin::addressed {

namespace {

constexpr long long kMaxForcedValue = 4294967295LL;
constexpr std::string_view kError = "ошибка";

std::string flagText(bool on) { return on ? "1" : "0"; }

// The forced calibration frames, CRC-8 included: empty when the level leaves the frame empty, no value
// when the level is not a whole number (the request text then stays as it was).
std::optional<Bytes> forcedFrame(uint8_t address, uint8_t command, const std::string& level) {
  if (level.empty()) return Bytes{};
  const auto value = wholeValue(level);
  if (!value) return std::nullopt;
  if (*value < 0 || *value > kMaxForcedValue) return Bytes{};
  return writeFrame(address, command, u32be(static_cast<uint32_t>(*value)));
}

// Length in characters of UTF-8 text: every byte that does not continue a character.
bool startsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The first `count` characters of `text` as bytes; empty when it holds fewer.
std::optional<std::string_view> firstCharacters(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!startsCharacter(text[i])) continue;
    if (seen == count) return text.substr(0, i);
    ++seen;
  }
  if (seen == count) return text;
  return std::nullopt;
}

std::string calibrationLine(std::string_view word, uint32_t value) {
  return "Калибровка \"" + std::string(word) + "\" = " + std::to_string(value);
}

// A paste that cannot be decoded: the box says why.
DecodedReply refusedBox(std::string_view text, std::vector<std::string> console) {
  DecodedReply r;
  r.outcome = {Outcome::BadInput, saidReason(std::string(text))};
  r.title = std::string(kDecodeTitle);
  r.text = std::string(text);
  r.console = std::move(console);
  return r;
}

}  // namespace

std::optional<RemoteRequestType> remoteRequestType(std::string_view zapr) {
  for (std::size_t i = 0; i < kRemoteRequestTypes.size(); ++i)
    if (kRemoteRequestTypes[i] == zapr) return static_cast<RemoteRequestType>(i);
  return std::nullopt;
}

RemoteRequest CreateZapr(const RemoteRequestForm& form) {
  RemoteRequest r;
  r.console.push_back("IP=" + form.address);
  const auto address = wholeValue(form.address);
  if (!address || *address < 1 || *address > 255) return r;
  const auto adr = static_cast<uint8_t>(*address);

  Bytes frame;  // CRC-8 included; empty while no frame has been built
  const auto type = remoteRequestType(form.zapr);
  if (type == RemoteRequestType::Status) {
    frame = queryFrame(adr, kStatus);
  } else if (type == RemoteRequestType::ForcedFull || type == RemoteRequestType::ForcedEmpty) {
    auto built = forcedFrame(adr, type == RemoteRequestType::ForcedFull ? kForcedFull : kForcedEmpty, form.level);
    if (!built) return r;
    frame = std::move(*built);
  } else if (type == RemoteRequestType::Settings) {
    r.console.push_back("NewVarD=" + flagText(form.newVarD) + " NewvarT=" + flagText(form.newvarT) +
                        " NewvarG=" + flagText(form.newvarG) + " NewvarS=" + form.newvarS);
    // No frequency-output choice is offered here: that bit stays clear.
    const uint8_t flags = encodeFlags({form.newVarD, form.newvarG, false});
    const auto mode = encodeMode(form.newvarT, form.newvarS);
    if (!mode) {
      r.console.push_back("Неизвестный уровень фильтрации: " + form.newvarS + ", запрос не создан");
      return r;
    }
    frame = writeFrame(adr, kSettingsWrite, Bytes{flags, *mode});
  }
  r.framed = !frame.empty();
  // An empty frame still gets its CRC: the request text is then "00".
  if (frame.empty()) frame = withCrc8({});
  const std::string text = toHex(frame);
  r.console.push_back(text);
  r.text = text;
  return r;
}

DecodedReply Decode(std::string_view pasted) {
  std::vector<std::string> console{std::string(pasted)};
  const std::size_t start = pasted.find("3E");
  if (start == std::string_view::npos) return refusedBox(kNoStartText, std::move(console));
  const auto piece = firstCharacters(pasted.substr(start), kRemoteReplyChars);
  if (!piece) return refusedBox(kTooShortText, std::move(console));
  // 48 characters that are all hex digits are exactly 48 bytes; anything else is not hex.
  const auto record = piece->size() == kRemoteReplyChars ? fromHex(*piece) : std::nullopt;
  if (!record || record->size() < kRecordFieldsLength)
    return refusedBox(kNotHexText, std::move(console));
  const StatusRecord fields = *parseStatusRecord(*record);
  const uint8_t address = (*record)[1];
  console.push_back(toHex(*record));
  console.push_back(std::to_string(address));

  std::string range(kError), frequency(kError), generation(kError);
  if (const auto flags = decodeFlags(fields.flags)) {
    range = flags->varD ? "Диапазон 1 - 4095" : "Диапазон 1 - 1023";
    frequency = flags->varFrequency ? "Частотный" : "Не Частотный";
    generation = flags->varG ? "Режим авто геренрации запущен" : "Режим авто геренрации отключен";
  }
  std::string thermal(kError), filter(kError);
  if (const auto level = filterOf(fields.mode)) {
    filter = "Фильтрация = " + std::string(*level);
    // A high nibble outside its table has no text of its own: it is an error too.
    if (const auto on = thermalOf(fields.mode))
      thermal = *on ? "Термокомпенсация включена" : "Термокомпенсация отключена";
  }

  DecodedReply r;
  r.outcome = Outcome::Done;
  r.title = std::string(kDecodeTitle);
  r.address = address;
  r.record = fields;
  r.lines = {"Сетевой адрес = " + std::to_string(address),
             range,
             frequency,
             thermal,
             filter,
             calibrationLine("Полный", fields.full),
             calibrationLine("Пустой", fields.empty),
             generation};
  for (std::size_t i = 0; i < r.lines.size(); ++i) r.text += (i ? "\n" : "") + r.lines[i];
  r.console = std::move(console);
  return r;
}

}  // namespace tavrin::addressed
