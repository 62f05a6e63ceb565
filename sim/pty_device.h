// SPDX-License-Identifier: GPL-3.0-or-later
// Simulated devices were first served on pseudo-terminals only; their base is SimDevice now,
// and PtyDevice the name it is still known by.
#pragma once

#include "sim/sim_device.h"
