// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/sha256.h"

#include <QByteArrayView>
#include <QCryptographicHash>

namespace tavrin::firmware {

// Hashes the caller's bytes in place through a non-owning view; empty input still gives a full
// 64-digit digest.
std::string sha256Hex(std::span<const uint8_t> data) {
  const QByteArrayView bytes(data.data(), static_cast<qsizetype>(data.size()));
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

}  // namespace tavrin::firmware
