// SPDX-License-Identifier: GPL-3.0-or-later
// Link codec: checksums, integer packing and hex text shared by every sensor exchange.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavrin {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// Frame lead bytes: requests start with '1', replies with '>'.
inline constexpr uint8_t kRequestLead = 0x31;
inline constexpr uint8_t kReplyLead = 0x3E;
// Paged sensors and the addressed probe are always spoken to at this address.
inline constexpr uint8_t kBroadcastAddress = 0xFF;

// CRC-8/MAXIM-DOW: one step of the running CRC.
uint8_t CRC8(uint8_t data, uint8_t fill);
// CRC-8 of the first `count` bytes, as a one-byte sequence; empty optional when the
// sequence is shorter than `count` (a reply too short to hold what its CRC covers).
std::optional<Bytes> GET_CRC8(ByteView dataArr, std::size_t count);
// Same, as a plain value; the caller guarantees count <= size.
uint8_t crc8Of(ByteView data);

// CRC-16/CCITT-FALSE over values taken as bytes (only the low 8 bits count).
uint16_t crcb(std::initializer_list<unsigned> values);
uint16_t crcb(ByteView data);

// Shortest big-endian byte sequence holding n (0 gives an empty sequence).
Bytes int_to_bytes(uint64_t n);
// Big-endian value of a byte sequence.
uint64_t bytes_to_int(ByteView bytes);

// Upper-case hex, two digits per byte, no separators.
std::string toHex(ByteView bytes);
// Parses hex text (either case, even length, no separators); empty optional otherwise.
std::optional<Bytes> fromHex(std::string_view text);

// Appends the CRC-8 of everything in `frame` to it.
Bytes withCrc8(Bytes frame);
// True when `reply` holds at least pos+1 bytes and byte pos is the CRC-8 of bytes 0..pos-1.
bool crc8At(ByteView reply, std::size_t pos);

// Little-endian fields inside frames. Callers check the length first.
uint16_t u16le(ByteView b, std::size_t pos);
uint32_t u24le(ByteView b, std::size_t pos);
void putU16le(Bytes& b, std::size_t pos, uint16_t v);
void putU24le(Bytes& b, std::size_t pos, uint32_t v);

// Rounds to the nearest whole number, an exact half going to the even neighbour.
long long roundHalfEven(double v);
// Same, to one decimal place.
double roundHalfEven1(double v);

}  // namespace tavrin
