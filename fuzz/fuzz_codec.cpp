// SPDX-License-Identifier: GPL-3.0-or-later
// The link codec: CRC-8 and CRC-16, integers and hex text, each against its own inverse or
// a plain reference.
#include <fuzzer/FuzzedDataProvider.h>

#include "checked_session.h"
#include "protocol/codec.h"

using namespace tavrin;
using tavrin::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const ByteView bytes(data, size);

  // A frame with its CRC-8 appended checks at every length, and the residue is zero.
  const Bytes sealed = withCrc8(Bytes(bytes.begin(), bytes.end()));
  require(crc8At(sealed, size), "withCrc8 does not check at its own position", bytes);
  require(crc8Of(sealed) == 0, "a sealed frame's CRC-8 residue is not zero", bytes);
  for (std::size_t count = 0; count <= size + 2; ++count) {
    const auto crc = GET_CRC8(bytes, count);
    require(crc.has_value() == (count <= size), "GET_CRC8 takes a count past the input", bytes);
    if (crc) require(crc->size() == 1 && (*crc)[0] == crc8Of(bytes.first(count)), "GET_CRC8 disagrees", bytes);
    require(!crc8At(bytes, count + size), "crc8At past the end", bytes);
  }

  // CRC-16 of a span and of the same values as a list agree on short inputs.
  if (size >= 2) {
    const uint16_t fromSpan = crcb(bytes.first(2));
    require(fromSpan == crcb({bytes[0], bytes[1] + 0x100u}), "crcb takes more than the low byte", bytes);
  }
  (void)crcb(bytes);

  // Hex text: round trip; parsing arbitrary text never fails worse than an empty optional.
  const std::string hex = toHex(bytes);
  require(fromHex(hex) == Bytes(bytes.begin(), bytes.end()), "hex round trip", bytes);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto parsed = fromHex(text)) {
    require(parsed->size() * 2 == size, "fromHex length", bytes);
    require(toHex(*parsed).size() == size, "fromHex digits", bytes);
  }

  // Integers: the shortest big-endian bytes of a value read back as the value.
  FuzzedDataProvider d(data, size);
  const uint64_t n = d.ConsumeIntegral<uint64_t>();
  const Bytes packed = int_to_bytes(n);
  require(bytes_to_int(packed) == n && packed.size() <= 8, "int_to_bytes round trip");
  require(packed.empty() == (n == 0) && (packed.empty() || packed.front() != 0), "int_to_bytes not shortest");

  // Little-endian fields inside a frame.
  Bytes frame(8, 0);
  const uint16_t v16 = d.ConsumeIntegral<uint16_t>();
  const uint32_t v24 = d.ConsumeIntegralInRange<uint32_t>(0, 0xFFFFFF);
  putU16le(frame, 0, v16);
  putU24le(frame, 3, v24);
  require(u16le(frame, 0) == v16 && u24le(frame, 3) == v24, "little-endian fields round trip", frame);

  // Rounding halves to even never strays more than a half from the value.
  const double v = d.ConsumeFloatingPointInRange<double>(-1e12, 1e12);
  const long long r = roundHalfEven(v);
  require(static_cast<double>(r) - v <= 0.5 && v - static_cast<double>(r) <= 0.5, "roundHalfEven strays");
  const double r1 = roundHalfEven1(v);
  require(r1 - v <= 0.05 + 1e-3 && v - r1 <= 0.05 + 1e-3, "roundHalfEven1 strays");
  return 0;
}
