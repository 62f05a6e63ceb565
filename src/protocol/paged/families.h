// SPDX-License-Identifier: GPL-3.0-or-later
// The paged families (PagedDigital, PagedAnalog): what the program knows of each, for the
// list of families.
#pragma once

#include "protocol/sensor_family.h"

namespace tavrin::paged {

const SensorFamily& digitalFamily();
const SensorFamily& analogFamily();

}  // namespace tavrin::paged
