// SPDX-License-Identifier: GPL-3.0-or-later
// Remote configuration of an addressed sensor that is not wired to this computer: the
// request is built as hex text for the user to pass on, and the pasted hex text of the
// sensor's status record is decoded into readable lines. No port, no connection state.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/addressed/records.h"
#include "protocol/outcome.h"
#include "protocol/form_fields.h"

namespace tavrin::addressed {

// The request types, in the order the chooser offers them; the texts are the values of
// Zapr and are compared exactly.
enum class RemoteRequestType { Status, ForcedFull, ForcedEmpty, Settings };
inline constexpr std::array<std::string_view, 4> kRemoteRequestTypes = {
    "Текущие настройки и сотояние", "Установить полный", "Установить пустой", "Изменение настроек"};
// The type named by a Zapr text; empty for any other text (nothing chosen).
std::optional<RemoteRequestType> remoteRequestType(std::string_view zapr);

// What the request is built from, as the form holds it.
struct RemoteRequestForm {
  std::string zapr;     // request type text
  std::string address;  // valueIPforGen
  std::string level;    // Newlevel
  bool newVarD = false; // range 1..4095
  bool newvarT = false; // thermal compensation
  bool newvarG = false; // data generation
  std::string newvarS = std::string(kFilterTexts[0]);
};

struct RemoteRequest {
  // The new request text; empty when the request text must stay as it was.
  std::optional<std::string> text;
  // False when the text holds no frame ("00": no type, an empty level or one out of range).
  bool framed = false;
  std::vector<std::string> console;
};

// Builds the request text: the frame with its CRC-8 as upper-case hex. An unacceptable
// address or a level that is not a whole number leaves the text as it was; no type, an
// empty level or a level outside 0..4294967295 gives "00" (an empty frame with its CRC).
RemoteRequest CreateZapr(const RemoteRequestForm& form);

// The message box every decode ends in.
inline constexpr std::string_view kDecodeTitle = "Текущие настройки";
inline constexpr std::string_view kNoStartText = " Не найдено начало пакета! формат 3E";
inline constexpr std::string_view kTooShortText =
    "Длина пакета должна быть 48 символов! пример:\n3E02F01D6419722000001F43000017580000530080000002";
inline constexpr std::string_view kNotHexText =
    "Строка ответа содержит символы, которые не являются шестнадцатеричными цифрами!";
// Characters of hex text decoded: the first 24 bytes of a status record.
inline constexpr std::size_t kRemoteReplyChars = 48;

struct DecodedReply {
  // Done, or BadInput with the box's text as its reason (no start, too short, not hex).
  Outcome outcome = Outcome::BadInput;
  std::string title;                // of the message box
  std::string text;                 // of the message box
  std::vector<std::string> lines;   // the eight decoded lines; empty unless Decoded
  // The fields the lines were made from; set when Decoded.
  uint8_t address = 0;
  std::optional<StatusRecord> record;
  std::vector<std::string> console;
};

// Decodes the 48 characters from the first upper-case "3E" of the pasted text (UTF-8;
// characters are counted, not bytes). The record's CRC is not tested.
DecodedReply Decode(std::string_view pasted);

}  // namespace tavrin::addressed
