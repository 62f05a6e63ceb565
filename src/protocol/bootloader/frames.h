// SPDX-License-Identifier: GPL-3.0-or-later
// Frames of the microcontroller's serial bootloader: one-byte replies, commands as a code
// followed by its complement, address and data frames closed by an XOR check.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "protocol/codec.h"

namespace tavrin::bootloader {

// One-byte replies.
inline constexpr uint8_t kAck = 0x79;
inline constexpr uint8_t kNack = 0x1F;
// Every exchange is answered by exactly one reply byte.
inline constexpr std::size_t kReplyLength = 1;

// Sent alone until the bootloader answers ACK; it also lets the bootloader measure the baud rate.
inline constexpr uint8_t kSync = 0x7F;

// Command codes; each goes on the wire as "code + complement".
inline constexpr uint8_t kErase = 0x43;
inline constexpr uint8_t kWriteMemory = 0x31;
inline constexpr uint8_t kGo = 0x21;
inline constexpr std::size_t kCommandLength = 2;

inline constexpr uint8_t complement(uint8_t code) { return static_cast<uint8_t>(~code); }
// "code + complement": 0x43 0xBC, 0x31 0xCE, 0x21 0xDE.
inline Bytes commandFrame(uint8_t code) { return {code, complement(code)}; }

// Argument of the erase command that erases the whole program memory: "0xFF + 0x00".
inline constexpr uint8_t kGlobalEraseMark = 0xFF;
inline constexpr uint8_t kGlobalEraseCheck = 0x00;
inline constexpr std::size_t kGlobalEraseLength = 2;
inline Bytes globalEraseFrame() { return {kGlobalEraseMark, kGlobalEraseCheck}; }

// Read timeouts: of one sync attempt, and of the reply to each element of the image.
inline constexpr std::chrono::milliseconds kSyncTimeoutMs{250};
inline constexpr std::chrono::milliseconds kElementTimeoutMs{1000};

// "address(4, most significant byte first) + XOR of the four".
inline constexpr std::size_t kAddressFrameLength = 5;
// A data frame carries 1 to 256 bytes, its first byte being the count less one.
inline constexpr std::size_t kMaxDataLength = 256;
// "(N - 1) + data(N) + XOR": N + 2 bytes.
inline constexpr std::size_t dataFrameLength(std::size_t n) { return n + 2; }

// XOR of every byte: the check byte of address, data and erase-list frames.
uint8_t xorOf(ByteView bytes);
// "address(4) + XOR".
Bytes addressFrame(uint32_t address);
// "(N - 1) + data(N) + XOR over both"; empty optional when N is 0 or above kMaxDataLength.
std::optional<Bytes> dataFrame(ByteView data);

}  // namespace tavrin::bootloader
