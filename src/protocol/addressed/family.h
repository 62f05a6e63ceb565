// SPDX-License-Identifier: GPL-3.0-or-later
// The Addressed family: what the program knows of it, for the list of families.
#pragma once

#include "protocol/sensor_family.h"

namespace tavrin::addressed {

const SensorFamily& family();

}  // namespace tavrin::addressed
