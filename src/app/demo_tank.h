// SPDX-License-Identifier: GPL-3.0-or-later
// The demo's tank: a newcomer tares it without fuel. The demo sensor's tank holds what the
// taring table has recorded plus the portion typed for the next row, as if the technician
// had poured it already: each row recorded pours the next portion in, a row deleted draws
// it back off, so the table grows with the level.
#pragma once

namespace tavrin {

class FormModel;
class TaringTab;

namespace sim {
class SimDevice;
}

// Nothing happens for a demo device without a tank.
void pourTaringIntoDemo(TaringTab& tab, FormModel& model, sim::SimDevice& device);

}  // namespace tavrin
