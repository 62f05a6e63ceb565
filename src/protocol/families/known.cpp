// SPDX-License-Identifier: GPL-3.0-or-later
// The families built into the program. This is the one file that names every family's
// folder: the generic protocol code knows the families only through their registration.
#include "protocol/addressed/family.h"
#include "protocol/paged/families.h"

namespace tavrin {

std::vector<const SensorFamily*> builtInFamilies() {
  return {&addressed::family(), &paged::digitalFamily(), &paged::analogFamily()};
}

}  // namespace tavrin
