// SPDX-License-Identifier: GPL-3.0-or-later
// A password held in memory is overwritten once it has served.
#pragma once

#include <cstddef>
#include <string>

namespace tavrin {

// Overwrites a password held in memory once it has served, and empties it. Through a
// volatile pointer: stores to a string about to die are otherwise dropped by the optimiser.
inline void forgetSecret(std::string& secret) {
  volatile char* p = secret.data();
  for (std::size_t i = 0; i < secret.size(); ++i) p[i] = '\0';
  secret.clear();
}

}  // namespace tavrin
