// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/codec.h"

#include <array>
#include <charconv>
#include <cmath>

namespace tavrin {

namespace {

// CRC-8/MAXIM table entries for the single-bit indexes, bit 0 first.
constexpr std::array<uint8_t, 8> kCrc8Bits = {0x5E, 0xBC, 0x61, 0xC2, 0x9D, 0x23, 0x46, 0x8C};

// Entry i is the CRC register after shifting byte i through eight steps from zero, so entry 1 is
// 0x1021. Bits above 15 pile up in `reg` unused, since the test looks at bit 15 alone, and the
// final mask drops them.
constexpr std::array<uint16_t, 256> makeCrc16Table() {
  std::array<uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned reg = 0;
    unsigned value = i << 8;
    for (int bit = 0; bit < 8; ++bit) {
      reg = ((reg ^ value) & 0x8000) ? (reg << 1) ^ 0x1021 : reg << 1;
      value <<= 1;
    }
    table[i] = static_cast<uint16_t>(reg & 0xFFFF);
  }
  return table;
}

constexpr std::array<uint16_t, 256> kCrc16Table = makeCrc16Table();

uint16_t crc16Step(uint16_t reg, unsigned c) {
  // Masking `c` keeps the index within 0-255 whatever the caller passes; `reg >> 8` already fits.
  const unsigned index = (reg >> 8) ^ (c & 0xFF);
  return static_cast<uint16_t>(((reg << 8) ^ kCrc16Table[index]) & 0xFFFF);
}

}  // namespace

// CRC is linear over XOR, so the full table entry for `data ^ fill` is the XOR of the entries of
// its set bits: index 0x03 gives 0x5E ^ 0xBC = 0xE2.
uint8_t CRC8(uint8_t data, uint8_t fill) {
  const uint8_t i = data ^ fill;
  uint8_t crc = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (i & (1u << bit)) crc ^= kCrc8Bits[bit];
  return crc;
}

uint8_t crc8Of(ByteView data) {
  uint8_t crc = 0;
  for (uint8_t b : data) crc = CRC8(b, crc);
  return crc;
}

std::optional<Bytes> GET_CRC8(ByteView dataArr, std::size_t count) {
  // `first(count)` is undefined past the end of the span, so the length is checked before it.
  if (count > dataArr.size()) return std::nullopt;
  return Bytes{crc8Of(dataArr.first(count))};
}

uint16_t crcb(std::initializer_list<unsigned> values) {
  uint16_t reg = 0xFFFF;
  for (unsigned v : values) reg = crc16Step(reg, v);
  return reg;
}

uint16_t crcb(ByteView data) {
  uint16_t reg = 0xFFFF;
  for (uint8_t v : data) reg = crc16Step(reg, v);
  return reg;
}

Bytes int_to_bytes(uint64_t n) {
  Bytes out;
  while (n > 0) {
    // Low bytes come off first and go in at the front, which leaves the highest byte leading:
    // 0x1234 gives 12 34.
    out.insert(out.begin(), static_cast<uint8_t>(n & 0xFF));
    n >>= 8;
  }
  return out;
}

uint64_t bytes_to_int(ByteView bytes) {
  uint64_t result = 0;
  // Beyond eight bytes the product wraps, so only the last eight count.
  for (uint8_t b : bytes) result = result * 256 + b;
  return result;
}

std::string toHex(ByteView bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
  }
  return out;
}

std::optional<Bytes> fromHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  Bytes out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = nibble(text[i]);
    const int lo = nibble(text[i + 1]);
    // One bad digit rejects the whole text; empty text passes and gives an empty sequence.
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return out;
}

Bytes withCrc8(Bytes frame) {
  // Taken before the append, so the CRC does not cover itself.
  const uint8_t crc = crc8Of(frame);
  frame.push_back(crc);
  return frame;
}

bool crc8At(ByteView reply, std::size_t pos) {
  // The size test must come first: it guards both the index and `first(pos)`. With pos 0 the CRC
  // covers nothing, so byte 0 must be 0.
  return reply.size() > pos && reply[pos] == crc8Of(reply.first(pos));
}

uint16_t u16le(ByteView b, std::size_t pos) {
  return static_cast<uint16_t>(b[pos] | (b[pos + 1] << 8));
}

uint32_t u24le(ByteView b, std::size_t pos) {
  // Bytes 34 12 01 read as 0x011234.
  return static_cast<uint32_t>(b[pos]) | (static_cast<uint32_t>(b[pos + 1]) << 8) |
         (static_cast<uint32_t>(b[pos + 2]) << 16);
}

void putU16le(Bytes& b, std::size_t pos, uint16_t v) {
  b[pos] = static_cast<uint8_t>(v & 0xFF);
  b[pos + 1] = static_cast<uint8_t>(v >> 8);
}

// Bits 24-31 of `v` are dropped without notice.
void putU24le(Bytes& b, std::size_t pos, uint32_t v) {
  b[pos] = static_cast<uint8_t>(v & 0xFF);
  b[pos + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  b[pos + 2] = static_cast<uint8_t>((v >> 16) & 0xFF);
}

long long roundHalfEven(double v) {
  // nearbyint follows the current rounding mode, which is round-to-nearest-even by default.
  return static_cast<long long>(std::nearbyint(v));
}

double roundHalfEven1(double v) {
  // to_chars rounds the exact binary value and breaks exact ties to even, so 2.15 (stored
  // as 2.1499...) gives 2.1 as a decimal rounding would; scaling by 10 first would not.
  // It also ignores the locale, which the toolkit sets from the environment.
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 1);
  // A value too long for the buffer comes back unrounded.
  if (ec != std::errc()) return v;
  double out = v;
  // Parsing stops at `end` because to_chars writes no terminator.
  std::from_chars(text, end, out);
  return out;
}

}  // namespace tavrin
