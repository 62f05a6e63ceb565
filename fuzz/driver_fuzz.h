// SPDX-License-Identifier: GPL-3.0-or-later
// The body of the three driver fuzz targets: a run of operations, chosen by the input, on one
// driver against a checked session.
#pragma once

#include <memory>

#include "checked_session.h"
#include "protocol/driver.h"

namespace tavrin::fuzz {

inline int runDriver(SensorKind kind, const uint8_t* data, std::size_t size) {
  FuzzedDataProvider d(data, size);
  CheckedSession s(d, kind == SensorKind::Addressed ? CheckedSession::Kind::Addressed : CheckedSession::Kind::Paged);
  if (kind == SensorKind::PagedAnalog) s.page3Kind_ = CheckedSession::Page3::Analog;
  const std::unique_ptr<SensorDriver> driver = makeDriver(kind, s);
  for (int step = 0; step < 8 && d.remaining_bytes() > 0; ++step) {
    s.beginOperation();
    switch (d.ConsumeIntegralInRange<int>(0, 7)) {
      case 0: s.endedBy(driver->status()); break;
      case 1: s.endedBy(driver->F2()); break;
      case 2: s.endedBy(driver->FullCurrent()); break;
      case 3: s.endedBy(driver->EmptyCurrent()); break;
      case 4: s.endedBy(driver->Fullforced()); break;
      case 5: s.endedBy(driver->Emptyforced()); break;
      case 6: s.setFormFilled(false); break;
      case 7: s.typeSomething(); break;
    }
  }
  return 0;
}

}  // namespace tavrin::fuzz
